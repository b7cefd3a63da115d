// The art reader against the art that users really have: archives with odd
// member names, huge or broken members, files that are no archive at all,
// and folders of pictures unpacked from a pack.
#include "art/art_reader.h"

#include <fstream>

#include "art/art_rig.h"

namespace nocturne::test {
namespace {

class ArtReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Root = FreshFolder("reader"); }

  // The bytes of a request: read from memory or from the folder's file.
  static std::string Bytes(const std::optional<TArtPicture>& picture) {
    if (!picture) return "none";
    if (picture->FilePath.empty()) return std::string(picture->Bytes.begin(), picture->Bytes.end());
    std::ifstream in(picture->FilePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path Root;
};

TEST_F(ArtReaderTest, ListsMembersAndReadsOneWithoutRegardToCaseWritingNothing) {
  WriteZip(Root / "snap.zip", {{"pong.png", {1, 2, 3}}, {"Breakout.PNG", {4, 5}}});
  TArtReader reader;
  ASSERT_TRUE(reader.Open((Root / "snap.zip").string()));
  ASSERT_EQ(reader.Count(), 2);
  EXPECT_EQ(reader.Name(0), "pong.png");
  EXPECT_EQ(reader.Name(1), "Breakout.PNG");
  EXPECT_EQ(Bytes(reader.Read("pong.PNG")), "\1\2\3");
  const auto breakout = reader.Read("breakout.png");
  ASSERT_TRUE(breakout);
  EXPECT_EQ(breakout->Name, "Breakout.PNG");
  EXPECT_EQ(Bytes(breakout), "\4\5");
  EXPECT_EQ(Bytes(reader.Read("galaga.png")), "none");
  EXPECT_EQ(FilesIn(Root), std::vector<std::string>{"snap.zip"});
}

// Case-blind requests go through an index of the names; it must answer as a
// walk over the names would, for each of the sources kept read. A name not
// found as a whole is looked for as a member's last component, so packs that
// keep their pictures in a sub-folder serve requests by game name.
TEST_F(ArtReaderTest, RequestsFindTheExactNameThenCaseBlindThenInASubFolder) {
  WriteZip(Root / "snap.zip", {{"pong.png", {1}}, {"PONG.png", {2}}, {"sub/Pong.PNG", {3}}, {"sub/galaga.png", {4}}});
  WriteZip(Root / "flyers.zip", {{"pong.png", {9}}});
  WriteZip(Root / "packed.zip", {{"snap/", {}}, {"snap/pong.png", {5}}});
  TArtReader reader;
  auto request = [&](const std::string& archive, const std::string& name) {
    if (!reader.Open((Root / archive).string())) return std::string("not open");
    return Bytes(reader.Read(name));
  };
  EXPECT_EQ(request("snap.zip", "Pong.png"), "\1");  // case-blind: the first of the two
  EXPECT_EQ(request("snap.zip", "PONG.png"), "\2");  // exact spelling first
  EXPECT_EQ(request("flyers.zip", "PONG.PNG"), "\11") << "another archive's index";
  EXPECT_EQ(request("snap.zip", "SUB/PONG.PNG"), "\3");
  EXPECT_EQ(request("snap.zip", "GALAGA.PNG"), "\4") << "found in its sub-folder";
  EXPECT_EQ(request("packed.zip", "pong.PNG"), "\5");
  EXPECT_EQ(request("snap.zip", "dkong.png"), "none");
  // The same path holding another archive is indexed anew.
  WriteZip(Root / "snap.zip", {{"galaga.png", {7}}, {"Other.png", {8}}});
  EXPECT_EQ(request("snap.zip", "GALAGA.PNG"), "\7");
  EXPECT_EQ(request("snap.zip", "PONG.PNG"), "none");
}

TEST_F(ArtReaderTest, HostileMemberNamesAreReadIntoMemoryOnly) {
  const std::vector<std::string> hostile = {"../../x.png", "/tmp/nocturne-x.png", "a/b/x.png", "..\\..\\x.png"};
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    WriteZip(Root / "bad.zip", {{name, {9}}});
    TArtReader reader;
    ASSERT_TRUE(reader.Open((Root / "bad.zip").string()));
    EXPECT_EQ(Bytes(reader.Read(reader.Name(0))), "\11");
    EXPECT_EQ(FilesIn(Root), std::vector<std::string>{"bad.zip"});
  }
  EXPECT_FALSE(fs::exists("/tmp/nocturne-x.png"));
  // Names that have no file name at all give nothing.
  WriteZip(Root / "dots.zip", {{"a/..", {1}}, {"b/", {}}});
  TArtReader reader;
  ASSERT_TRUE(reader.Open((Root / "dots.zip").string()));
  EXPECT_FALSE(reader.Read("a/.."));
  EXPECT_FALSE(reader.Read("b/"));
}

TEST_F(ArtReaderTest, RefusesMembersOverTheSizeLimit) {
  // Zeros compress to almost nothing, as in a zip bomb.
  const std::vector<uint8_t> huge(TArtReader::MaxMemberSize + 1, 0);
  WriteZip(Root / "bomb.zip", {{"big.png", huge}, {"ok.png", {1}}});
  TArtReader reader;
  ASSERT_TRUE(reader.Open((Root / "bomb.zip").string()));
  EXPECT_FALSE(reader.Read("big.png"));
  EXPECT_EQ(Bytes(reader.Read("ok.png")), "\1");
}

TEST_F(ArtReaderTest, BrokenArchivesGiveNoPicture) {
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
    TArtReader reader;
    if (reader.Open((Root / "bad.zip").string())) {
      EXPECT_FALSE(reader.Read("pong.png"));
    }
  }
  TArtReader reader;
  EXPECT_FALSE(reader.Open((Root / "missing.zip").string()));
  EXPECT_EQ(reader.Count(), 0);
}

TEST_F(ArtReaderTest, ReopeningSeesAnArchiveThatChangedOnDisk) {
  TArtReader reader;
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
  EXPECT_FALSE(reader.Read("first0.png"));
}

// A pack unpacked into a folder: its pictures, also one sub-folder down (a
// pack unpacked with its own top folder), read where they lie.
TEST_F(ArtReaderTest, AFolderOfPicturesIsASourceReadInPlace) {
  const fs::path snap = Root / "snap";
  fs::create_directories(snap / "snap");
  fs::create_directories(snap / "a/b");
  fs::create_directories(snap / ".thumbs");
  for (const char* name : {"pong.png", "Breakout.PNG", "snap/galaga.png", "readme.txt", "a/b/deep.png",
                           ".thumbs/pong.png", ".hidden.png", "notes.png.txt"})
    std::ofstream(snap / name, std::ios::binary) << name;
  fs::create_directories(snap / "folder.png");  // a folder is no picture
  TArtReader reader;
  ASSERT_TRUE(reader.Open(snap.string()));
  ASSERT_EQ(reader.Count(), 3);
  EXPECT_EQ(reader.Name(0), "Breakout.PNG");
  EXPECT_EQ(reader.Name(1), "pong.png");
  EXPECT_EQ(reader.Name(2), "snap/galaga.png");

  const auto pong = reader.Read("PONG.PNG");
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->FilePath, (snap / "pong.png").string()) << "read in place, not copied";
  EXPECT_TRUE(pong->Bytes.empty());
  EXPECT_EQ(Bytes(reader.Read("breakout.png")), "Breakout.PNG");
  EXPECT_EQ(Bytes(reader.Read("GALAGA.png")), "snap/galaga.png");
  EXPECT_FALSE(reader.Read("deep.png")) << "two levels down is out of reach";
  EXPECT_FALSE(reader.Read("readme.txt"));

  // A picture added later is seen when the folder is opened again.
  std::ofstream(snap / "dkong.png") << "dk";
  fs::last_write_time(snap, fs::last_write_time(snap) + std::chrono::seconds(2));
  ASSERT_TRUE(reader.Open(snap.string()));
  EXPECT_EQ(reader.Count(), 4);
  EXPECT_EQ(Bytes(reader.Read("DKONG.png")), "dk");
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
