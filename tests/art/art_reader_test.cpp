// The archive reader against archives that users really have: odd member
// names, huge or broken members, files that are no archive at all.
#include "art/art_reader.h"

#include <fstream>

#include "art/art_rig.h"

namespace nocturne::test {
namespace {

class ArtReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = FreshFolder("reader");
    Out = Root / "program";
    fs::create_directories(Out);
  }
  fs::path Root, Out;
};

TEST_F(ArtReaderTest, ListsMembersAndExtractsOneWithoutRegardToCase) {
  WriteZip(Root / "snap.zip", {{"pong.png", {1, 2, 3}}, {"Breakout.PNG", {4, 5}}});
  TArtReader reader(Out.string(), true);
  ASSERT_TRUE(reader.Open((Root / "snap.zip").string()));
  ASSERT_EQ(reader.Count(), 2);
  EXPECT_EQ(reader.Name(0), "pong.png");
  EXPECT_EQ(reader.Name(1), "Breakout.PNG");

  // The file takes the requested spelling, which is what the loader then looks for.
  EXPECT_EQ(reader.Extract("pong.PNG"), (Out / "pong.PNG").string());
  EXPECT_EQ(reader.Extract("breakout.png"), (Out / "breakout.png").string());
  EXPECT_EQ(FilesIn(Out), (std::vector<std::string>{"breakout.png", "pong.PNG"}));
  std::ifstream in(Out / "breakout.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\4\5"));
  EXPECT_EQ(reader.Extract("galaga.png"), "");
}

// Case-blind requests go through an index of the names; it must answer as a
// walk over the names would, for each of the archives kept read.
TEST_F(ArtReaderTest, CaseBlindRequestsFindTheFirstMemberOfThatNameInTheOpenArchive) {
  WriteZip(Root / "snap.zip", {{"pong.png", {1}}, {"PONG.png", {2}}, {"sub/Pong.PNG", {3}}});
  WriteZip(Root / "flyers.zip", {{"pong.png", {9}}});
  TArtReader reader(Out.string(), true);
  auto request = [&](const std::string& archive, const std::string& name) {
    if (!reader.Open((Root / archive).string())) return std::string("not open");
    const std::string written = reader.Extract(name);
    if (written.empty()) return std::string("none");
    std::ifstream in(written, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    fs::remove(written);
    return bytes;
  };
  EXPECT_EQ(request("snap.zip", "Pong.png"), "\1");  // case-blind: the first of the two
  EXPECT_EQ(request("snap.zip", "PONG.png"), "\2");  // exact spelling first
  EXPECT_EQ(request("flyers.zip", "PONG.PNG"), "\11") << "another archive's index";
  EXPECT_EQ(request("snap.zip", "SUB/PONG.PNG"), "\3");
  EXPECT_EQ(request("snap.zip", "galaga.png"), "none");
  // The same path holding another archive is indexed anew.
  WriteZip(Root / "snap.zip", {{"galaga.png", {7}}, {"Other.png", {8}}});
  EXPECT_EQ(request("snap.zip", "GALAGA.PNG"), "\7");
  EXPECT_EQ(request("snap.zip", "PONG.PNG"), "none");
}

TEST_F(ArtReaderTest, WritesOnlyBareNamesIntoTheFolder) {
  const std::vector<std::string> hostile = {"../../x.png", "/tmp/x.png", "a/b/x.png", "..\\..\\x.png"};
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    fs::remove_all(Out);
    fs::create_directories(Out);
    WriteZip(Root / "bad.zip", {{name, {9}}});
    TArtReader reader(Out.string(), true);
    ASSERT_TRUE(reader.Open((Root / "bad.zip").string()));
    EXPECT_EQ(reader.Extract(reader.Name(0)), (Out / "x.png").string());
    EXPECT_EQ(FilesIn(Out), std::vector<std::string>{"x.png"});
  }
  EXPECT_FALSE(fs::exists(Root / "x.png"));
  // Names that have no file name at all write nothing.
  WriteZip(Root / "dots.zip", {{"a/..", {1}}, {"b/", {}}});
  TArtReader reader(Out.string(), true);
  ASSERT_TRUE(reader.Open((Root / "dots.zip").string()));
  EXPECT_EQ(reader.Extract("a/.."), "");
  EXPECT_EQ(reader.Extract("b/"), "");
}

TEST_F(ArtReaderTest, OverwritesAnOldFileButNotThroughALink) {
  WriteZip(Root / "snap.zip", {{"pong.png", {7}}});
  std::ofstream(Root / "victim") << "keep";
  fs::create_symlink(Root / "victim", Out / "pong.png");
  TArtReader reader(Out.string(), true);
  ASSERT_TRUE(reader.Open((Root / "snap.zip").string()));
  ASSERT_NE(reader.Extract("pong.png"), "");
  EXPECT_FALSE(fs::is_symlink(Out / "pong.png"));
  std::ifstream victim(Root / "victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");
}

TEST_F(ArtReaderTest, RefusesMembersOverTheSizeLimit) {
  // Zeros compress to almost nothing, as in a zip bomb.
  const std::vector<uint8_t> huge(TArtReader::MaxMemberSize + 1, 0);
  WriteZip(Root / "bomb.zip", {{"big.png", huge}, {"ok.png", {1}}});
  TArtReader reader(Out.string(), true);
  ASSERT_TRUE(reader.Open((Root / "bomb.zip").string()));
  EXPECT_EQ(reader.Extract("big.png"), "");
  EXPECT_NE(reader.Extract("ok.png"), "");
  EXPECT_EQ(FilesIn(Out), std::vector<std::string>{"ok.png"});
}

// Whatever is wrong with the archive, nothing is left in the folder.
TEST_F(ArtReaderTest, BrokenArchivesLeaveNothingBehind) {
  std::vector<uint8_t> body(5000);
  for (size_t i = 0; i < body.size(); ++i) body[i] = uint8_t(i * 7 + i / 13);
  WriteZip(Root / "good.zip", {{"pong.png", body}});
  std::ifstream in(Root / "good.zip", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), {});

  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  std::string corrupt = good;
  corrupt[60] = char(corrupt[60] ^ 0x55);  // inside the compressed data: the checksum fails
  const std::vector<TCase> cases = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"not a zip", std::string(3000, 'x')},
      {"empty file", ""},
      {"corrupt member", corrupt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream(Root / "bad.zip", std::ios::binary | std::ios::trunc) << c.Bytes;
    TArtReader reader(Out.string(), true);
    if (reader.Open((Root / "bad.zip").string())) {
      EXPECT_EQ(reader.Extract("pong.png"), "");
    }
    EXPECT_TRUE(FilesIn(Out).empty());
  }
  TArtReader reader(Out.string(), true);
  EXPECT_FALSE(reader.Open((Root / "missing.zip").string()));
  EXPECT_EQ(reader.Count(), 0);
}

TEST_F(ArtReaderTest, ReopeningSeesAnArchiveThatChangedOnDisk) {
  TArtReader reader(Out.string(), true);
  for (int i = 0; i < int(TArtReader::KeepOpen) + 2; ++i) {
    const fs::path z = Root / ("a" + std::to_string(i) + ".zip");
    WriteZip(z, {{"first" + std::to_string(i) + ".png", {1}}});
    ASSERT_TRUE(reader.Open(z.string()));
  }
  const fs::path a0 = (Root / "a0.zip");
  ASSERT_TRUE(reader.Open(a0.string()));
  EXPECT_EQ(reader.Name(0), "first0.png");
  WriteZip(Root / "a1.zip", {{"other.png", {1, 2}}, {"more.png", {3}}});
  ASSERT_TRUE(reader.Open((Root / "a1.zip").string()));
  EXPECT_EQ(reader.Count(), 2);
  EXPECT_EQ(reader.Name(0), "other.png");
  fs::remove(a0);
  EXPECT_FALSE(reader.Open(a0.string()));
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.Extract("first0.png"), "");
}

TEST(BareFileName, KeepsOnlyTheLastComponent) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x.png", "x.png"}, {"a/b/x.png", "x.png"}, {"a\\x.png", "x.png"}, {"/x.png", "x.png"},
      {"a/", ""},         {"..", ""},            {"a/.", ""},           {"", ""},
  };
  for (const auto& [name, bare] : cases) EXPECT_EQ(BareFileName(name), bare) << name;
}

}  // namespace
}  // namespace nocturne::test
