/*
 * Puts a picture record into one line, either as a JSON object or as words. Both forms read the
 * same record and take the exposure time from rfc3339_of; they differ in how they show what is
 * absent, JSON mostly by null and the words by leaving it out.
 */
#include "archive/info_lines.h"

#include "archive/json_text.h"
#include "pc/clock/utc_time.h"
#include "pc/console/format.h"

namespace ccd::archive {
namespace {

std::string json_numbers(const std::vector<int>& numbers) {
  std::string out = "[";
  for (size_t i = 0; i < numbers.size(); ++i)
    out += (i ? "," : "") + std::to_string(numbers[i]);
  return out + "]";
}

// Expects at most two rows; a third would not be shown.
std::string bar_words(const std::vector<int>& rows) {
  if (rows.empty()) return "no bar";
  if (rows.size() == 1) return format("bar row %d", rows[0]);
  return format("bar rows %d and %d", rows[0], rows[1]);
}

}  // namespace

std::string rfc3339_of(uint32_t stamp) {
  return iso8601_from_calendar(utc_from_unix(stamp)) + "Z";
}

std::string info_json(const PictureRecord& r) {
  JsonObject json;
  json.text("name", r.name)
      .number("size", static_cast<long long>(r.size))
      .text("sha256", r.sha256)
      .text("kind", kind_name(r.kind))
      .raw("kind_from", r.kind_from.empty() ? "null" : json_string(r.kind_from))
      .number("header", r.header)
      .text("length", r.good_length ? "good" : "other")
      .raw("length_report", json_strings(r.length_report))
      .number("rows", r.rows)
      .raw("bar_rows", json_numbers(r.bar_rows))
      .number("mean", r.mean);
  // The three keys are written in either case, so that a reader finds them in every object. A
  // stamp of 699800865 gives the hex text 29b61d21, without a prefix, and the exposure
  // 1992-03-05T13:07:45Z.
  if (r.stamp) {
    json.number("stamp", *r.stamp)
        .text("stamp_hex", format("%lx", static_cast<unsigned long>(*r.stamp)))
        .text("exposure", rfc3339_of(*r.stamp));
  } else {
    json.raw("stamp", "null").raw("stamp_hex", "null").raw("exposure", "null");
  }
  json.boolean("plausible", r.plausible)
      .raw("stamp_report", json_strings(r.stamp_report));
  // Unlike the stamp's keys, this one is there only when loading ended the run.
  if (r.ended) json.text("ended", *r.ended);
  return json.str();
}

std::string info_text(const PictureRecord& r) {
  std::string line =
      r.name + ": " + kind_name(r.kind) + ", " + std::to_string(r.size) +
      " bytes (" + (r.good_length ? "a known good length" : "another length") +
      "), " + std::to_string(r.rows) + " rows, " + bar_words(r.bar_rows) +
      ", mean " + std::to_string(r.mean);
  if (r.stamp)
    line += ", exposed " + rfc3339_of(*r.stamp) +
            (r.plausible ? "" : " (implausible)");
  if (r.ended) line += ", " + *r.ended;
  return line;
}

}  // namespace ccd::archive
