// What `pelk40-cli history` prints and draws, read back the way a spreadsheet, a JSON reader or
// a browser would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli/cli_run.h"
#include "store/history_format.h"
#include "store/result_store.h"
#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"

namespace pelk::test {
namespace {

RunSummary summary(std::int64_t id, std::string patient, std::string verdict, double burden) {
  RunSummary r;
  r.id = id;
  r.startedAt = "2026-0" + std::to_string(id) + "-01T10:00:00.000Z";
  r.patient = std::move(patient);
  r.test = "T1, axial";
  r.command = "robust-tpa";
  r.standard = "a.bmp";
  r.robust = VerdictSummary{std::move(verdict), 10, burden, std::nullopt, std::nullopt};
  return r;
}

// RFC 4180 fields of one CSV record.
std::vector<std::string> csvRecord(std::istream& in) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c; in.get(c);) {
    if (quoted && c == '"' && in.peek() == '"') {
      fields.back() += in.get();
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      fields.emplace_back();
    } else if (!quoted && c == '\n') {
      break;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST(HistoryOutput, CsvAndJsonGiveEveryNameBackAsItWas) {
  const std::vector<std::string> names = {"plain", "Doe, Jane", "say \"hi\"", "two\nlines"};
  std::vector<RunSummary> runs;
  for (std::size_t i = 0; i < names.size(); ++i)
    runs.push_back(summary(static_cast<std::int64_t>(i + 1), names[i], "STABLE", 12));

  std::istringstream csv(formatHistory(runs, HistoryFormat::kCsv));
  std::vector<std::string> header = csvRecord(csv);
  auto column = [&](const char* name) {
    return std::find(header.begin(), header.end(), name) - header.begin();
  };
  ASSERT_LT(static_cast<std::size_t>(column("test")), header.size());
  for (const std::string& name : names) {
    std::vector<std::string> record = csvRecord(csv);
    ASSERT_EQ(record.size(), header.size());
    EXPECT_EQ(record[static_cast<std::size_t>(column("patient"))], name);
    EXPECT_EQ(record[static_cast<std::size_t>(column("test"))], "T1, axial");
    EXPECT_EQ(record[static_cast<std::size_t>(column("robust_burden2"))], "12.000");
  }

  auto json = nlohmann::json::parse(formatHistory(runs, HistoryFormat::kJson));
  ASSERT_EQ(json.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(json[i]["patient"], names[i]);
    EXPECT_EQ(json[i]["robust"]["burden2"], 12.0);
    EXPECT_TRUE(json[i]["legacy"].is_null());
  }
}

TEST(HistoryOutput, PlotMarksEachVerdictAndEscapesTheName) {
  std::vector<RunSummary> runs = {summary(1, "P", "STABLE", 100),
                                  summary(2, "P", "INCREASING", 180),
                                  summary(3, "P", "DECREASING", 40)};
  std::string svg = plotHistory(runs, "Lesion burden of <O'Neil & Co>");
  EXPECT_NE(svg.find("&lt;O'Neil &amp; Co&gt;"), std::string::npos);
  EXPECT_EQ(svg.find("<O'Neil"), std::string::npos);
  for (const char* verdict : {"STABLE 100.0", "INCREASING 180.0", "DECREASING 40.0"})
    EXPECT_NE(svg.find(verdict), std::string::npos) << verdict;
  // Later runs lie further right: the time axis runs left to right.
  EXPECT_LT(svg.find("2026-01-01"), svg.find("2026-03-01"));
  EXPECT_EQ(svg.find("mm3"), std::string::npos);  // no study, no volume axis

  // Whole studies are drawn in mm3 against an axis of their own, beside the pixel burdens.
  RunSummary study = summary(4, "P", "STABLE", 0);
  study.robust.reset();
  study.study = StudySummary{"INCREASING", 905.5, 1811.0, "/data/study"};
  RunSummary single = summary(5, "P", "STABLE", 0);
  single.robust.reset();
  single.study = StudySummary{std::nullopt, 640.0, std::nullopt, "/data/study2"};
  runs.push_back(study);
  runs.push_back(single);
  svg = plotHistory(runs, "P");
  for (const char* mark : {"INCREASING 1811.0 mm3", "no verdict 640.0 mm3", "study volume (mm3)",
                           "burden (pixels)", "STABLE 100.0</title>"})
    EXPECT_NE(svg.find(mark), std::string::npos) << mark;
}

class HistoryCommand : public ScratchDirTest {};

TEST_F(HistoryCommand, BadRequestsEndWithAClearMessage) {
  writeFile("junk.sqlite", "not a database at all, just text that is long enough to be read");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--store", "sqlite:none.sqlite"}, 1, "no such file"},
      {{"--store", "sqlite:junk.sqlite"}, 1, "not a database"},
      {{"--store", "sqlite:none.sqlite", "--plot", "p.svg"}, 2, "--plot needs --patient"},
      {{"--format", "xml"}, 2, "xml"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"pelk40-cli", "history"};
    for (const auto& a : c.args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    EXPECT_EQ(runCli(static_cast<int>(argv.size()), argv.data(), out, err), c.code) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_FALSE(fileExists("p.svg"));
  EXPECT_FALSE(fileExists("none.sqlite"));
}

}  // namespace
}  // namespace pelk::test

namespace pelk::test {
namespace {

TEST(StoreName, APasswordInAUrlIsNeverShown) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"postgresql://pelk:s3cret@db.example/pelk40", "postgresql://pelk:***@db.example/pelk40"},
      {"postgresql://pelk@db.example/pelk40", "postgresql://pelk@db.example/pelk40"},
      {"postgresql://db.example:5433/pelk40", "postgresql://db.example:5433/pelk40"},
      {"sqlite:/home/a:b@c/results.sqlite", "sqlite:/home/a:b@c/results.sqlite"},
      {"postgresql://h/db?password=x1&sslmode=require",
       "postgresql://h/db?password=***&sslmode=require"},
      {"postgresql://h/db?user=u&password=x1", "postgresql://h/db?user=u&password=***"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(shownStoreName(url), shown);
}

}  // namespace
}  // namespace pelk::test
