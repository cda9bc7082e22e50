// What a terminal answers to the questions of a run's start, sorted from
// the keys typed meanwhile, and the notes the terminal display gives
// after a run on how it drew.
#include "host/displays/terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>

#include "host/displays/terminal/terminal_notes.h"

namespace ccd {

namespace {

// xterm's device attributes as a VT340 (sixels) and as its default VT420.
constexpr const char* kXtermVt340 = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
// The list holds no 4, which is why the row that feeds it expects sixel to be false although the
// terminal answered.
constexpr const char* kXtermVt420 = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";

// One stream of terminal input and what a reader must make of it: the answers it recognises, and
// the bytes it leaves over as keys.
struct AnswerCase {
  const char* what;
  std::string bytes;
  // True only in rows with a complete device attributes report. A graphics limit alone does not
  // count: the row with just 1000 x 1000 expects the limit to be kept and this to stay false.
  bool answered;
  // Needs a 4 after the first parameter: ?62;4c gives sixels, while ?4;6c does not, as its 4
  // stands in the model's place.
  bool sixel;
  // Hangs on the image id being exactly 31, not on the OK: an EINVAL answer for 31 counts, an OK
  // for 310 does not.
  bool kitty;
  // The last usable size wins, and {} means none was told. A failed report leaves an earlier size
  // alone: 800 x 600 followed by ?2;3;0S stays 800 x 600.
  ImageLimit limit;
  // Bytes not taken as answers, unchanged and in order, including an answer that never ended.
  std::string typed;
};

void expect_answers(const TerminalAnswers& got, std::string typed,
                    const AnswerCase& c) {
  EXPECT_EQ(got.answered, c.answered);
  EXPECT_EQ(got.sixel, c.sixel);
  EXPECT_EQ(got.kitty, c.kitty);
  EXPECT_EQ(got.sixel_limit, c.limit);
  EXPECT_EQ(typed, c.typed);
}

TEST(TerminalAnswers, AnswersAreTakenAndKeysKeptInOrder) {
  const std::string vt340(kXtermVt340);
  const AnswerCase cases[] = {
      {"xterm -ti vt340: the limit, then the largest it allows",
       std::string("\x1b[?2;0;1000;1000S\x1b[?2;0;2000;2000S") + vt340,
       true,
       true,
       false,
       {2000, 2000},
       ""},
      {"xterm as a VT420: no sixels, XTSMGRAPHICS fails",
       std::string("\x1b[?2;3S\x1b[?2;3S") + kXtermVt420,
       true,
       false,
       false,
       {},
       ""},
      {"only the size allowed now is told",
       "\x1b[?2;0;800;600S\x1b[?2;3;0S\x1b[?62;4c",
       true,
       true,
       false,
       {800, 600},
       ""},
      {"a size of nothing is no limit",
       "\x1b[?2;0;0;0S\x1b[?62;4c",
       true,
       true,
       false,
       {},
       ""},
      {"the number of colour registers is no size",
       "\x1b[?1;0;1024S\x1b[?62;4c",
       true,
       true,
       false,
       {},
       ""},
      {"kitty's answer to the query",
       "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c",
       true,
       false,
       true,
       {},
       ""},
      {"kitty's answer with an error still speaks the protocol",
       "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;22c",
       true,
       false,
       true,
       {},
       ""},
      {"an answer about another image",
       "\x1b_Gi=310;OK\x1b\\\x1b[?62;22c",
       true,
       false,
       false,
       {},
       ""},
      {"the model number 4 is no attribute",
       "\x1b[?4;6c",
       true,
       false,
       false,
       {},
       ""},
      {"keys typed before and between the answers",
       "-\x1b[17~\x1b[?2;0;640;480S\x1bx" + vt340 + "q",
       true,
       true,
       false,
       {640, 480},
       "-\x1b[17~\x1bxq"},
      {"other reports go on to the key parser",
       "\x1b[?1;2$y\x1b[?62c",
       true,
       false,
       false,
       {},
       "\x1b[?1;2$y"},
      {"no device attributes: not answered",
       "\x1b[?2;0;1000;1000S",
       false,
       false,
       false,
       {1000, 1000},
       ""},
      {"an answer cut off is handed on as typed",
       "\x1b[?63;1;2",
       false,
       false,
       false,
       {},
       "\x1b[?63;1;2"},
      {"an endless answer is noise",
       "\x1b[?" + std::string(300, '1') + "c",
       false,
       false,
       false,
       {},
       "\x1b[?" + std::string(300, '1') + "c"},
  };
  for (const AnswerCase& c : cases) {
    // The checks sit in a shared helper, so a failure would otherwise name only the helper's line
    // and not the row.
    SCOPED_TRACE(c.what);
    TerminalAnswerReader whole;
    whole.feed(c.bytes);
    // C++ leaves the order of these two argument calls open, so the check holds only while neither
    // call changes what the other returns.
    expect_answers(whole.answers(), whole.take_typed(), c);
    // Byte by byte, as a slow link brings them.
    TerminalAnswerReader bytewise;
    // Splits each answer at every possible point, so the reader must carry an unfinished sequence
    // from one feed to the next and still end with the same result as in one piece.
    for (const char byte : c.bytes) bytewise.feed(std::string(1, byte));
    expect_answers(bytewise.answers(), bytewise.take_typed(), c);
  }
}

// Terminals answer in order, so once the device attributes arrive, a question asked before them
// that has no answer by then can be taken as unsupported.
TEST(TerminalAnswers, TheDeviceAttributesAreAskedLast) {
  const std::string all = question_bytes({.kitty = true, .sixel_limit = true});
  EXPECT_TRUE(all.ends_with("\x1b[c"));
  EXPECT_NE(all.find("\x1b[?2;1;0S"), std::string::npos);
  // The comma ends the id, so 310 would not match; 31 is the id the answer rows above expect back.
  EXPECT_NE(all.find("\x1b_Gi=31,"), std::string::npos);
  // With no optional question chosen, the device attributes are still asked.
  EXPECT_EQ(question_bytes({}), "\x1b[c");
}

struct FormNoteCase {
  const char* what;
  TerminalForm asked;
  TerminalAnswers answers;
  // Stands in for an answer with iTerm2 images: those rows use silent answers, and this flag alone
  // decides whether a note is given.
  bool iterm_known;
  TerminalForm default_form;
  // Only a part of the note has to match, so a row can check just the ending that depends on
  // default_form.
  const char* says;  // nullptr: no note
};

// A sixel or kitty note needs proof: the terminal must have answered without claiming the form.
// Silence proves nothing and gives no note.
TEST(TerminalNotes, AFormTheTerminalDoesNotShowIsNamedWithTheAnswer) {
  TerminalAnswers vt420;
  vt420.answered = true;
  vt420.attributes = "?64;1;2;6;22";
  TerminalAnswers vt340 = vt420;
  vt340.attributes = "?63;1;2;4";
  // Set by hand beside the attributes text, because no reader parses that text in this test.
  vt340.sixel = true;
  TerminalAnswers kitty = vt420;
  kitty.kitty = true;
  const TerminalAnswers silent{};
  const FormNoteCase cases[] = {
      {"sixels on xterm as a VT420", TerminalForm::sixel, vt420, false,
       TerminalForm::symbols,
       "--terminal=sixel sent sixels, but the terminal's device attributes "
       "(?64;1;2;6;22) do not include sixel graphics (4), so it may have "
       "shown no picture; left to the default, the run would have drawn "
       "symbols"},
      {"sixels where the environment names a sixel terminal",
       TerminalForm::sixel, vt420, false, TerminalForm::sixel,
       "would have drawn sixels too, as the environment names a terminal "
       "that shows them"},
      {"sixels on a VT340", TerminalForm::sixel, vt340, false,
       TerminalForm::symbols, nullptr},
      {"sixels on a terminal that never answered", TerminalForm::sixel, silent,
       false, TerminalForm::symbols, nullptr},
      {"kitty without kitty's answer", TerminalForm::kitty, vt340, false,
       TerminalForm::sixel,
       "--terminal=kitty sent kitty images, but the terminal did not answer "
       "kitty's graphics query (it answered the device attributes asked "
       "after it), so it may have shown no picture; left to the default, the "
       "run would have drawn sixels"},
      {"kitty answered", TerminalForm::kitty, kitty, false, TerminalForm::kitty,
       nullptr},
      {"kitty on a terminal that never answered", TerminalForm::kitty, silent,
       false, TerminalForm::symbols, nullptr},
      {"iTerm2 images where no such terminal is named", TerminalForm::iterm,
       silent, false, TerminalForm::kitty,
       "--terminal=iterm sent iTerm2 images, but nothing in the environment"},
      {"iTerm2 images in iTerm2", TerminalForm::iterm, silent, true,
       TerminalForm::iterm, nullptr},
      {"symbols are shown everywhere", TerminalForm::symbols, vt420, false,
       TerminalForm::sixel, nullptr},
      {"the default form", TerminalForm::automatic, vt420, false,
       TerminalForm::sixel, nullptr},
  };
  for (const FormNoteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto note =
        unspoken_form_note(c.asked, c.answers, c.iterm_known, c.default_form);
    if (c.says == nullptr) {
      // The streamed *note is evaluated only if the check fails, which is when there is a note to
      // print.
      EXPECT_FALSE(note) << *note;
    } else {
      // ASSERT rather than EXPECT, since the next line dereferences the note; a failure here also
      // ends the test before the remaining rows.
      ASSERT_TRUE(note);
      EXPECT_NE(note->find(c.says), std::string::npos) << *note;
    }
  }
}

TEST(TerminalNotes, TheLimitNoteSaysHowToRaiseIt) {
  // The height binds: 400/480 is less than 600/640, so the width becomes 640 * 400 / 480 = 533.
  // The shrunk size is passed in, not worked out by the note.
  const std::string note = image_limit_note({600, 400}, 640, 480, 533, 400);
  EXPECT_EQ(note,
            "the terminal draws sixel images of at most 600 x 400 pixels, "
            "less than the 640 x 480 of the screen, so the picture was shrunk "
            "to 533 x 400; xterm's limit is its resource maxGraphicSize, "
            "raised for instance with xterm -xrm "
            "'XTerm*maxGraphicSize: 2000x2000'");
}

}  // namespace

}  // namespace ccd
