// Damaged files from outside, one table over every reader: each says which
// file and what is wrong with it in the game's own words (never the JSON
// library's exception text), and goes on without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/key_script.h"
#include "engine/log_capture.h"
#include "engine/prefs.h"
#include "fight/records/language_options.h"
#include "fight/sim/replay.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/notifications/local_notifications.h"
#include "tests/support/temp_dir.h"

namespace velkan::proof {
namespace damaged_inputs {

// Runs a table of damaged inputs through six file readers and compares what each says with one
// exact expected message. For each row the test writes the content into a fresh folder under the
// name the chosen reader looks for, lets that reader load it, and collects its error text or its
// logged warnings and errors. This enum ties the steps together: it selects both the file name and
// the call to make, so a new reader needs a case in both switches as well as rows in the table.
// The expected texts carry a placeholder for the path, which is filled in once the folder exists.
enum class InputReader { Replay, KeyScript, Language, Prefs, Notifications, Analytics };

// The file each reader is handed, inside the test's folder.
const char* fileNameOf(InputReader reader) {
  // The names are not all free choices. The language, prefs and notification readers are given a
  // folder rather than this path, so their names must match what those readers open themselves;
  // the other three receive the full path.
  switch (reader) {
    case InputReader::Replay:
      return "fight.replay";
    case InputReader::KeyScript:
      return "walk.keys";
    case InputReader::Language:
      return "klingon.json";
    case InputReader::Prefs:
      return "prefs.json";
    case InputReader::Notifications:
      return sdk::LocalNotifications::kFileName;
    case InputReader::Analytics:
      return "analytics.jsonl";
  }
  // Not reached for the six enumerators, as each returns inside the switch.
  return "";
}

// What the reader says of the file in `dir`: its error, or else every
// warning and error it logged.
std::vector<std::string> messagesOf(InputReader reader, const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / fileNameOf(reader);
  // Must exist before the reader runs, because the readers that return no error text are judged by
  // the log alone.
  engine::LogCapture log;
  std::string error;
  switch (reader) {
    case InputReader::Replay:
      // A failed load answers with its error text alone, and anything logged is left out. A load
      // that succeeds falls through to the log instead, so input wrongly accepted without a
      // message gives an empty list and fails the comparison.
      if (!fight::Replay::load(file, error)) return {error};
      break;
    case InputReader::KeyScript:
      if (!engine::KeyScript::load(file, error)) return {error};
      break;
    // The braces give the local object its own scope; without them the later case labels would
    // jump past its initialisation, which does not compile.
    case InputReader::Language: {
      fight::LanguageOptions language;
      language.loadFile(dir.string(), "klingon");
      break;
    }
    case InputReader::Prefs:
      // A temporary, built and destroyed in this statement while the log is still captured. The
      // braces matter: with parentheses this would declare a new variable called dir instead of
      // passing the folder.
      engine::Prefs{dir};
      break;
    case InputReader::Notifications:
      sdk::LocalNotifications{dir};
      break;
    case InputReader::Analytics:
      sdk::AnalyticsService::readFile(file);
      break;
  }
  // Errors come first and warnings after them, whatever order they were logged in.
  std::vector<std::string> said = log.texts(engine::LogLevel::Error);
  for (std::string& warning : log.texts(engine::LogLevel::Warning)) said.push_back(std::move(warning));
  return said;
}

// Replaces every occurrence, which the messages that name the file twice (the path and its
// .corrupt copy) rely on. The text to look for must not be empty, since an empty string matches at
// every position and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not expanded again. With "Prefs: {file} is" and a 13-character path, the match is at 7 and
  // the next search starts at 20.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(DamagedInputs, EachReaderNamesTheFileAndWhatIsWrong) {
  struct Case {
    const char* name;
    InputReader reader;
    std::string content;
    const char* message;  // {file}: the file's full path
  } const cases[] = {
      {"replay seed as a number", InputReader::Replay,
       R"({"version": 3, "format": "velkan-replay", "seed": 5, "fighter1": 1, "fighter2": 2, "stage": 1, "steps": []})",
       "replay {file}: \"seed\" must be a whole number from 0 to 18446744073709551615 written as text (it is 5)"},
      {"replay seed not a number", InputReader::Replay,
       R"({"version": 3, "format": "velkan-replay", "seed": "x1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": []})",
       "replay {file}: \"seed\" must be a whole number from 0 to 18446744073709551615 written as text (it is \"x1\")"},
      {"replay fighter as text", InputReader::Replay,
       R"({"version": 3, "format": "velkan-replay", "seed": "1", "fighter1": "mirela", "fighter2": 2, "stage": 1, "steps": []})",
       "replay {file}: \"fighter1\" must be a whole number from -2147483648 to 2147483647 (it is \"mirela\")"},
      {"replay step as text", InputReader::Replay,
       R"({"version": 3, "format": "velkan-replay", "seed": "1", "fighter1": 1, "fighter2": 2, "stage": 1, "steps": [1, null]})",
       "replay {file}: step 2 is not a step code from 0 to 262143 (it is null)"},
      {"replay cut short", InputReader::Replay, R"({"version": 3, "format": "velkan-replay", "seed": "1", "fi)",
       "replay {file}: not a JSON object (the file is damaged or not a replay)"},
      {"key script without a frame", InputReader::KeyScript, "10 Return\n# menu\nDown\n",
       "key script {file} line 3: expected \"FRAME KEY\", got \"Down\""},
      {"key script with a frame past 12 digits", InputReader::KeyScript, "1234567890123 Return\n",
       "key script {file} line 1: expected \"FRAME KEY\", got \"1234567890123 Return\""},
      {"language cut short", InputReader::Language, "{\"round\": \"Runde",
       "LanguageOptions: {file}: not valid JSON (damaged or cut short)"},
      {"language with invalid UTF-8", InputReader::Language, "{\"round\": \"R\xff\"}",
       "LanguageOptions: {file}: not valid JSON (damaged or cut short)"},
      {"language number too large", InputReader::Language, "{\"round\": 1e999}",
       "LanguageOptions: {file}: not valid JSON (damaged or cut short)"},
      {"prefs cut short", InputReader::Prefs, "{\"sound\": 3",
       "Prefs: {file} is not valid JSON (damaged or cut short); using defaults, old file kept as {file}.corrupt"},
      {"prefs as a list", InputReader::Prefs, "[1, 2]",
       "Prefs: {file} is not a JSON object; using defaults, old file kept as {file}.corrupt"},
      {"notifications cut short", InputReader::Notifications, "{\"channels\": [",
       "LocalNotifications: {file} is unreadable (not valid JSON (damaged or cut short)); starting empty, old file "
       "kept as {file}.corrupt"},
      {"notification channel name as a number", InputReader::Notifications,
       R"({"channels": [{"id": "daily", "name": 7, "importance": 3, "description": ""}]})",
       "LocalNotifications: {file} is unreadable (channel 1 \"name\" is not a text); starting empty, old file kept as "
       "{file}.corrupt"},
      {"notification without a title", InputReader::Notifications,
       R"({"scheduled": [{"id": 1, "channel": "daily", "text": "x", "fire_time": "2027-01-05 10:00:00"}]})",
       "LocalNotifications: {file} is unreadable (scheduled notification 1 has no \"title\"); starting empty, old "
       "file kept as {file}.corrupt"},
      {"notification at no real time", InputReader::Notifications,
       R"({"scheduled": [{"id": 1, "channel": "daily", "title": "t", "text": "x", "fire_time": "2027-02-30 10:00:00"}]})",
       "LocalNotifications: {file} is unreadable (scheduled notification 1 \"fire_time\" is not a date and time "
       "(yyyy-MM-dd HH:mm:ss): \"2027-02-30 10:00:00\"); starting empty, old file kept as {file}.corrupt"},
      {"notifications' next id as text", InputReader::Notifications, R"({"next_id": "2"})",
       "LocalNotifications: {file} is unreadable (\"next_id\" is not a whole number from 1 up); starting empty, old "
       "file kept as {file}.corrupt"},
      {"notification id past 32 bits", InputReader::Notifications,
       R"({"scheduled": [{"id": 4294967297, "channel": "daily", "title": "t", "text": "x", "fire_time": "2027-01-05 10:00:00"}]})",
       "LocalNotifications: {file} is unreadable (scheduled notification 1 \"id\" is not a whole number); starting "
       "empty, old file kept as {file}.corrupt"},
      {"analytics line cut short", InputReader::Analytics, "{\"event\":\"a\",\"params\":{}}\n{\"event\":\"b\",\"par\n",
       "AnalyticsService: {file} line 2 is not valid JSON; skipped"},
      {"analytics event without a name", InputReader::Analytics, "{\"params\":{}}\n",
       "AnalyticsService: {file} line 1 has no \"event\" name; skipped"},
      {"analytics parameter past 32 bits", InputReader::Analytics,
       "{\"event\":\"level_end\",\"params\":{\"score\":4294967296}}\n",
       "AnalyticsService: {file} line 1 has parameter \"score\" that is neither a text nor a 32-bit whole number; "
       "skipped"},
  };
  for (const Case& c : cases) {
    // All rows share one expectation, so the row's name has to be added to a failure to tell which
    // one it was.
    SCOPED_TRACE(c.name);
    // A new folder per row, because rows for one reader reuse the same file name and some readers
    // leave a .corrupt copy behind.
    test_support::TempDir dir;
    const std::filesystem::path file = dir.write(fileNameOf(c.reader), c.content);
    // Compares the whole list, so silence, a second message or different wording fails the row.
    // The check does not stop the test, and the remaining rows still run.
    EXPECT_EQ(messagesOf(c.reader, dir.path()), std::vector<std::string>{replaced(c.message, "{file}", file.string())});
  }
}

}  // namespace damaged_inputs
}  // namespace velkan::proof
