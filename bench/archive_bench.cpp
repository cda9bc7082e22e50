// The archive tool's work on one picture, from the file's bytes in memory:
// reading it through the intake (with and without the woven picture), the
// info line, and encoding the PNG and the FITS export. Whole runs over
// many files are timed with hyperfine (README).
#include <benchmark/benchmark.h>

#include "archive/fits_export.h"
#include "archive/info_lines.h"
#include "archive/picture_record.h"
#include "picture_files/picture_export.h"
#include "tools/sample_maker.h"

namespace ccd::bench {
namespace {

archive::FileContents sample_contents() {
  samples::SampleSettings sample;  // an im file of a good length
  archive::FileContents contents;
  contents.bytes = samples::make_picture(sample);
  contents.size = contents.bytes.size();
  contents.sha256 = std::string(64, '0');
  return contents;
}

void BM_ArchiveReadForInfo(benchmark::State& state) {
  const archive::FileContents contents = sample_contents();
  const archive::FieldList fields = *archive::pick_fields({});
  for (auto _ : state) {
    const archive::PictureRecord record =
        archive::record_of("im920305", contents, {});
    benchmark::DoNotOptimize(archive::info_json(record, fields));
  }
}
BENCHMARK(BM_ArchiveReadForInfo)->Unit(benchmark::kMicrosecond);

// The info line alone, of a record already read: JSON Lines (0) or CSV
// (1), both written from the one field table.
void BM_ArchiveInfoLine(benchmark::State& state) {
  const archive::PictureRecord record =
      archive::record_of("im920305", sample_contents(), {});
  const archive::FieldList fields = *archive::pick_fields({});
  const bool csv = state.range(0) == 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        csv ? archive::info_csv(record, fields, archive::CsvTexts::as_they_are)
            : archive::info_json(record, fields));
}
BENCHMARK(BM_ArchiveInfoLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ArchiveReadWithPicture(benchmark::State& state) {
  const archive::FileContents contents = sample_contents();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        archive::record_of("im920305", contents, {.picture = true}));
}
BENCHMARK(BM_ArchiveReadWithPicture)->Unit(benchmark::kMicrosecond);

void BM_ArchiveEncodePng(benchmark::State& state) {
  const archive::PictureRecord record =
      archive::record_of("im920305", sample_contents(), {.picture = true});
  PngEncoder encoder;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        encode_export_png(record.picture, record.texts, encoder)->data());
}
BENCHMARK(BM_ArchiveEncodePng)->Unit(benchmark::kMicrosecond);

void BM_ArchiveEncodeFits(benchmark::State& state) {
  const archive::PictureRecord record =
      archive::record_of("im920305", sample_contents(), {.picture = true});
  for (auto _ : state) benchmark::DoNotOptimize(archive::encode_fits(record));
}
BENCHMARK(BM_ArchiveEncodeFits)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ccd::bench
