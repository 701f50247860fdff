/*
 * Serves a temporary resource tree and checks which paths are resolved, how texts and pictures are
 * looked up and when a picture is decoded again. The fixture's decoder callback counts its calls,
 * which lets a test tell a kept picture from a newly decoded one, and a refused path from a failed
 * decode. The tests without the fixture cover findResourceRoot, which picks the folder from the
 * path of the executable, and the language files found through it.
 */
#include "backends/host/FileResources.hpp"

#include "ScopedEnvironment.hpp"
#include "TempDir.hpp"
#include "backends/sdl/ImageCodec.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace dovrel {
namespace {

// Creates the missing parent folders, so callers name only the file. Binary mode and an explicit
// length keep the bytes exactly as given.
void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Picture onePixel() {
    Picture picture;
    picture.width = 1;
    picture.height = 1;
    // One byte per channel, opaque. PNG is lossless, so the decoded bytes can be compared with
    // these one for one.
    picture.rgba = {10, 20, 30, 255};
    return picture;
}

// A resources folder inside a temporary folder, with a secret file beside it that no path may
// reach. Pictures are decoded by the real codec, counting each decode.
class FileResourcesTest : public ::testing::Test {
protected:
    // Runs after the member initialisers, so resources_ already exists when these files are
    // written. The tests therefore need lookups to read the disk when asked, not a listing taken
    // at construction.
    FileResourcesTest() {
        writeFile(root_ / "Language" / "LanguageEn.xml", "<strings/>");
        writeFile(root_ / "satellites.txt", "Alpha;19.2;E|");
        writeFile(root_ / "both.xml", "from xml");
        writeFile(root_ / "both.txt", "from txt");
        writeFile(root_ / "empty.txt", "");
        writeFile(root_ / "fonts" / "Sans.ttf", "font bytes");
        writeFile(root_ / "images" / "broken.png", "not a picture");
        writeFile(dir_ / "secret.txt", "outside the root");
        std::filesystem::create_directories(root_ / "folder.xml");
        // EXPECT rather than ASSERT, which returns from the function and does not compile in a
        // constructor.
        EXPECT_TRUE(savePng(onePixel(), (root_ / "images" / "dot.png").string()));
    }

    // The declaration order matters: root_ is built from dir_, and resources_ takes root_ and a
    // callback that writes decodes_. Destruction runs in reverse, so dir_ outlives its users.
    test::TempDir dir_;
    std::filesystem::path root_ = dir_ / "resources";
    int decodes_ = 0;
    FileResources resources_{root_, [this](const std::string& file) {
                                 // Counted before decoding, so a failed decode counts as well.
                                 ++decodes_;
                                 return loadImageFile(file);
                             }};
};

TEST_F(FileResourcesTest, FileResources_TextByPathTriesXmlThenTxt) {
    struct TextCase {
        std::string_view path;
        std::string_view expected;
    };
    const TextCase cases[] = {
        {"Language/LanguageEn", "<strings/>"},
        {"satellites", "Alpha;19.2;E|"},
        {"satellites.txt", "Alpha;19.2;E|"}, // a path with its extension is read as it is
        {"both", "from xml"},
        {"empty", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.path);
        const auto text = resources_.text(c.path);
        // An empty file has a value, the empty text, which keeps it distinct from a missing one.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.expected);
    }
}

// Only relative paths that stay inside the root are served; the rest, and missing resources,
// give nothing.
TEST_F(FileResourcesTest, FileResources_RejectsMissingAbsoluteAndEscapingPaths) {
    // Absolute and without its extension, so adding .txt would name the existing file. Joining it
    // to the root does not contain it: the / operator of std::filesystem drops the left side when
    // the right side is absolute.
    const std::string secret = (dir_ / "secret").string();
    const std::string_view paths[] = {
        "",          "Language/LanguageFr",   "Language",
        "folder", // a folder named like a resource
        "../secret", "Language/../../secret", "./../secret", "..", secret, "/etc/hostname",
    };
    for (const std::string_view path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(resources_.text(path).has_value());
        EXPECT_EQ(resources_.picture(path), nullptr);
        // filePath adds no extension, so it is added here: "../secret" becomes "../secret.txt",
        // which exists beside the root.
        EXPECT_EQ(resources_.filePath(std::string(path) + ".txt"), "");
    }
    EXPECT_EQ(decodes_, 0);
}

TEST_F(FileResourcesTest, FileResources_AnyDotDotPartIsRefused) {
    const auto text = resources_.text("Language/../satellites");
    ASSERT_FALSE(text.has_value()) << "any \"..\" part is refused, even one that stays inside";
    // A "." part is accepted and leads to the same file; value_or makes a refusal readable in the
    // failure message.
    EXPECT_EQ(resources_.text("./satellites").value_or("missing"), "Alpha;19.2;E|");
}

TEST_F(FileResourcesTest, FileResources_PictureIsDecodedOnceWhileReferenced) {
    PicturePtr first = resources_.picture("images/dot");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 1);
    EXPECT_EQ(first->rgba, onePixel().rgba);
    // Compares pointers: the second request must return the same object, not an equal copy.
    EXPECT_EQ(resources_.picture("images/dot"), first);
    EXPECT_EQ(decodes_, 1);

    // The reference is dropped before releaseUnused, so the picture is unused by then and the next
    // request raises the count from 1 to 2.
    first.reset();
    resources_.releaseUnused();
    const PicturePtr again = resources_.picture("images/dot");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(decodes_, 2) << "a released picture is decoded anew";
}

TEST_F(FileResourcesTest, FileResources_BrokenOrMissingPictureIsNull) {
    EXPECT_EQ(resources_.picture("images/broken"), nullptr);
    EXPECT_EQ(resources_.picture("images/none"), nullptr);
    EXPECT_EQ(resources_.picture("satellites"), nullptr) << "a text is no picture";
    EXPECT_EQ(decodes_, 1) << "only the broken file was handed to the decoder";
}

TEST_F(FileResourcesTest, FileResources_FilePathNeedsTheExtension) {
    EXPECT_EQ(resources_.filePath("fonts/Sans.ttf"), (root_ / "fonts" / "Sans.ttf").string());
    EXPECT_EQ(resources_.filePath("fonts/Sans"), "");
    EXPECT_EQ(resources_.filePath("fonts/Serif.ttf"), "");
}

TEST(FileResourcesRoot, FileResources_RootBesideExecutable) {
    const test::TempDir dir;
    writeFile(dir / "app" / "resources" / "layouts" / "0.xml", "<layout/>");
    writeFile(dir / "app" / "build" / "bin" / "dovrel", "");
    writeFile(dir / "lone" / "dovrel", "");
    // The application's setting is read elsewhere: it does not steer the search.
    const test::ScopedEnvironment env("DOVREL_RESOURCES", "/chosen/resources");
    // The search climbs from the folder of the executable through bin and build to app, which
    // holds resources.
    EXPECT_EQ(findResourceRoot(dir / "app" / "build" / "bin" / "dovrel"),
              dir / "app" / "resources");
    // No file app/dovrel was written: the path alone decides.
    EXPECT_EQ(findResourceRoot(dir / "app" / "dovrel"), dir / "app" / "resources");
    // Nothing near: the source tree's folder, which holds the packaged language resources.
    const std::filesystem::path fallback = findResourceRoot(dir / "lone" / "dovrel");
    EXPECT_TRUE(std::filesystem::is_regular_file(fallback / "Language" / "LanguageEn.xml"))
        << fallback;
}

// The packaged resources, found as the application finds them, are served the same way.
TEST(FileResourcesPackaged, FileResources_ReadsPackagedLanguages) {
    // On Linux this link names the running test binary, so the search starts from its own folder.
    // Only texts are read, so no decoder is passed.
    FileResources resources(findResourceRoot(std::filesystem::read_symlink("/proc/self/exe")),
                            nullptr);
    for (const char* language : {"Fr", "En", "Po", "Es"}) {
        SCOPED_TRACE(language);
        const auto text = resources.text(std::string("Language/Language") + language);
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(text->starts_with("<?xml")) << text->substr(0, 40);
    }
}

} // namespace
} // namespace dovrel
