/*
 * Checks the preference store against real files: values must come back with their type from a
 * second store on the same file, and a file that can't be used must leave the run working in
 * memory with one line in the log. Most tests write in an inner block, let the store close at its
 * end, then reopen the file or compare its bytes. The fixture's log is shared by all the stores a
 * test opens, so tests that count error lines in a loop clear it before each case.
 */
#include "backends/sqlite/SqlitePreferences.hpp"

#include "LogLines.hpp"
#include "ScopedPermissionChecks.hpp"
#include "TempDir.hpp"
#include "backends/host/StreamLog.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace dovrel {
namespace {

using namespace std::string_view_literals;

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators take every byte, blanks and line ends included, which a byte for
    // byte comparison needs. A file that can't be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    // Replaces whatever the file held; the stream closes on return, so a store opened next finds
    // all the bytes.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using test::errorLines;

class SqlitePreferencesTest : public ::testing::Test {
protected:
    // The "data" folder is not made here: a test that needs it before the store opens creates it
    // itself.
    std::filesystem::path file() const { return dir_ / "data" / "prefs.sqlite"; }
    // Each call builds another store on the same file, directly in the caller's variable. When
    // used as a temporary, the store closes at the end of the statement.
    SqlitePreferences open() { return SqlitePreferences(file(), log_); }
    // The store fell back to memory, with one error line that names the file and says so.
    void expectMemoryFallback(const SqlitePreferences& prefs) const {
        EXPECT_FALSE(prefs.isDurable());
        const std::vector<std::string> errors = errorLines(log_);
        // Guards errors[0] below. A failed ASSERT leaves only this helper, so the calling test
        // goes on.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("in memory"), std::string::npos) << errors[0];
    }

    test::TempDir dir_;
    StreamLog log_{nullptr};
};

// Each value is read back by its own type, and as the two other types gives their fallbacks.
TEST_F(SqlitePreferencesTest, SqlitePreferences_TypedValuesSurviveReopening) {
    struct TypedCase {
        const char* key;
        std::function<void(Preferences&)> set;
        // What each getter must give for the key. For the types that were not stored this is the
        // fallback passed in the reading loop: -7, -1.5 or "fb".
        int asInt;
        float asFloat;
        std::string asString;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The values are those a loose conversion would spoil: the ends of the int range, 0.1f with no
    // exact binary form, 1e-45f as the smallest subnormal float, and NaN, which SQLite turns into
    // NULL when it is bound as a real number. The "nul" text is built from a string_view literal
    // because a plain char pointer would end at the zero byte.
    const TypedCase cases[] = {
        {"zero", [](Preferences& p) { p.setInt("zero", 0); }, 0, -1.5f, "fb"},
        {"intMin", [](Preferences& p) { p.setInt("intMin", std::numeric_limits<int>::min()); },
         std::numeric_limits<int>::min(), -1.5f, "fb"},
        {"intMax", [](Preferences& p) { p.setInt("intMax", std::numeric_limits<int>::max()); },
         std::numeric_limits<int>::max(), -1.5f, "fb"},
        {"tenth", [](Preferences& p) { p.setFloat("tenth", 0.1f); }, -7, 0.1f, "fb"},
        {"tiny", [](Preferences& p) { p.setFloat("tiny", 1e-45f); }, -7, 1e-45f, "fb"},
        {"negInf", [inf](Preferences& p) { p.setFloat("negInf", -inf); }, -7, -inf, "fb"},
        {"nan", [nan](Preferences& p) { p.setFloat("nan", nan); }, -7, nan, "fb"},
        // A float holding an integral value is still a float, not an int.
        {"whole", [](Preferences& p) { p.setFloat("whole", 19.0f); }, -7, 19.0f, "fb"},
        {"empty", [](Preferences& p) { p.setString("empty", ""); }, -7, -1.5f, ""},
        {"utf8", [](Preferences& p) { p.setString("utf8", "19.2°E é"); }, -7, -1.5f, "19.2°E é"},
        {"nul", [](Preferences& p) { p.setString("nul", "a\0b"sv); }, -7, -1.5f,
         std::string("a\0b"sv)},
        // A text that looks like a number stays a text.
        {"digits", [](Preferences& p) { p.setString("digits", "42"); }, -7, -1.5f, "42"},
        {"favorites", [](Preferences& p) { p.setString("favorites", "A;19.2;E|B;13;E|"); }, -7,
         -1.5f, "A;19.2;E|B;13;E|"},
    };
    {
        // This store closes with the block, so the values checked below come from the file and not
        // from its memory.
        SqlitePreferences prefs = open();
        ASSERT_TRUE(prefs.isDurable());
        for (const TypedCase& c : cases) {
            c.set(prefs);
        }
    }
    SqlitePreferences prefs = open();
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(prefs.hasKey(c.key));
        EXPECT_EQ(prefs.getInt(c.key, -7), c.asInt);
        const float read = prefs.getFloat(c.key, -1.5f);
        // NaN is not equal to itself, so EXPECT_EQ would fail even on a correct read.
        if (std::isnan(c.asFloat)) {
            EXPECT_TRUE(std::isnan(read)) << read;
        } else {
            EXPECT_EQ(read, c.asFloat);
        }
        EXPECT_EQ(prefs.getString(c.key, "fb"), c.asString);
    }
    EXPECT_TRUE(errorLines(log_).empty());
}

TEST_F(SqlitePreferencesTest, SqlitePreferences_AbsentKeyGivesFallbacks) {
    // Nothing has been stored, so each getter has to hand back exactly the fallback it was given.
    SqlitePreferences prefs = open();
    EXPECT_FALSE(prefs.hasKey("satName"));
    EXPECT_EQ(prefs.getInt("satName", 3), 3);
    EXPECT_EQ(prefs.getFloat("satName", 2.5f), 2.5f);
    EXPECT_EQ(prefs.getString("satName", "none"), "none");
    EXPECT_EQ(prefs.getString("satName", {}), "");
}

TEST_F(SqlitePreferencesTest, SqlitePreferences_SettingAnotherTypeReplacesTheValue) {
    {
        SqlitePreferences prefs = open();
        // A key holds one value whatever its type: after the float is set, asking for an int gives
        // the fallback -1 and not the earlier 19. The counter does the same from text to int.
        prefs.setInt("satLongitude", 19);
        prefs.setFloat("satLongitude", 19.2f);
        prefs.setString("counter", "5");
        prefs.setInt("counter", 6);
    }
    SqlitePreferences prefs = open();
    EXPECT_EQ(prefs.getInt("satLongitude", -1), -1);
    EXPECT_EQ(prefs.getFloat("satLongitude", -1.0f), 19.2f);
    EXPECT_EQ(prefs.getString("counter", "fb"), "fb");
    EXPECT_EQ(prefs.getInt("counter", -1), 6);
}

TEST_F(SqlitePreferencesTest, SqlitePreferences_DeleteRemovesOnlyThatKeyForGood) {
    {
        SqlitePreferences prefs = open();
        prefs.setString("satName", "Alpha");
        prefs.setFloat("satLongitude", 19.2f);
        prefs.setString("satEW", "E");
        prefs.deleteKey("satName");
        // Deleting a key that isn't there must pass quietly; the check of the log at the end
        // covers both calls.
        prefs.deleteKey("satName");     // already gone
        prefs.deleteKey("neverStored"); // never there
        EXPECT_FALSE(prefs.hasKey("satName"));
        EXPECT_EQ(prefs.getString("satName", "fb"), "fb");
    }
    SqlitePreferences prefs = open();
    EXPECT_FALSE(prefs.hasKey("satName"));
    EXPECT_TRUE(prefs.hasKey("satLongitude"));
    EXPECT_EQ(prefs.getString("satEW", "fb"), "E");
    // A deleted key can be set again, so deleting leaves nothing behind that hides later values.
    prefs.setString("satName", "Beta");
    EXPECT_EQ(prefs.getString("satName", "fb"), "Beta");
    EXPECT_TRUE(errorLines(log_).empty());
}

// Keys and values go to the database as bound parameters, never as SQL text.
TEST_F(SqlitePreferencesTest, SqlitePreferences_KeysAreStoredLiterally) {
    const std::string_view keys[] = {
        "'; DROP TABLE preferences; --",
        "a'b",
        "a\"b\"",
        "key = ?1 OR 1=1",
        "%",
        "_",
        "",
        "satName ", // a trailing blank makes another key
        "SATNAME",  // keys are case-sensitive
    };
    {
        SqlitePreferences prefs = open();
        // Stored beside "satName " and "SATNAME", which differ from it by a blank and by case. If
        // the store trimmed keys or ignored case, a later write would replace "Alpha".
        prefs.setString("satName", "Alpha");
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            // Each key gets its own number, 100 to 108, so two keys taken for one show up as a
            // wrong value.
            prefs.setInt(keys[i], static_cast<int>(i) + 100);
        }
        prefs.setString("quoted", "'); DELETE FROM preferences; --");
    }
    SqlitePreferences prefs = open();
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(prefs.getInt(keys[i], -1), static_cast<int>(i) + 100);
    }
    EXPECT_EQ(prefs.getString("satName", "fb"), "Alpha");
    EXPECT_EQ(prefs.getString("quoted", "fb"), "'); DELETE FROM preferences; --");
    // Taken as a LIKE pattern, "%" would match every key and empty the table; "_" and "satName"
    // must still be there.
    prefs.deleteKey("%");
    EXPECT_FALSE(prefs.hasKey("%"));
    EXPECT_TRUE(prefs.hasKey("_"));
    EXPECT_TRUE(prefs.hasKey("satName"));
    EXPECT_TRUE(errorLines(log_).empty());
}

// A file that is not a sound store is never written to: the store keeps this run's values in
// memory and says why in the log.
TEST_F(SqlitePreferencesTest, SqlitePreferences_DamagedFileFallsBackToMemoryUntouched) {
    std::string pageDamaged;
    {
        // A real store whose second page (the table) is overwritten with noise: its header is
        // sound, so only a check of the pages finds the damage.
        SqlitePreferences prefs = open();
        prefs.setString("satName", "Alpha");
    }
    // Read after the store has closed: when its last connection closes, SQLite copies the
    // write-ahead log into the main file, so the table's page is in these bytes.
    pageDamaged = readBytes(file());
    // Two pages of 4096 bytes. Without this the fill below could run past the end of the string.
    ASSERT_GE(pageDamaged.size(), 8192u);
    std::fill(pageDamaged.begin() + 4096, pageDamaged.begin() + 8192, '\x5A');
    // The same in the rollback-journal format (header bytes 18 and 19), which a switch to the
    // write-ahead log would rewrite.
    std::string legacyDamaged = pageDamaged;
    // The value 1 in both bytes marks a rollback-journal file; a file in write-ahead mode has 2.
    legacyDamaged[18] = '\x01';
    legacyDamaged[19] = '\x01';

    struct DamagedCase {
        const char* name;
        std::string bytes;
    };
    // The header case is the 15 characters of the text plus the zero byte that ends it, 16 bytes
    // in all, so the file starts like a database and then stops.
    const DamagedCase cases[] = {
        {"text", "this is not a database, just some text that happens to be here\n"},
        {"noise", std::string(10000, '\xA5')},
        {"header only", "SQLite format 3" + std::string(1, '\0')},
        {"damaged page", pageDamaged},
        {"damaged page, rollback journal", legacyDamaged},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder goes, not just the file, so no journal left by an earlier store is
        // applied to the new bytes or counted among the entries below.
        std::filesystem::remove_all(file().parent_path());
        std::filesystem::create_directories(file().parent_path());
        writeBytes(file(), c.bytes);
        // The fallback check expects exactly one error line, so the lines of the previous case
        // must go first.
        log_.clear();
        {
            SqlitePreferences prefs = open();
            expectMemoryFallback(prefs);

            // The damaged pages came from a store that held this key; nothing of it may be taken
            // over.
            EXPECT_FALSE(prefs.hasKey("satName"));
            prefs.setString("satName", "Beta");
            prefs.setInt("helpCount", 2);
            EXPECT_EQ(prefs.getString("satName", "fb"), "Beta");
            EXPECT_EQ(prefs.getInt("helpCount", -1), 2);
            prefs.deleteKey("helpCount");
            EXPECT_FALSE(prefs.hasKey("helpCount"));
            EXPECT_EQ(errorLines(log_).size(), 1u);
        }
        // Compared after the store has closed, so that a write made on closing is caught too.
        // EXPECT_TRUE keeps a failure from printing the binary contents.
        EXPECT_TRUE(readBytes(file()) == c.bytes) << "the file was changed";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file().parent_path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing is created beside the file";
    }
}

TEST_F(SqlitePreferencesTest, SqlitePreferences_UnusablePathFallsBackToMemory) {
    // A plain file stands where the folder should be, so the folder can't be created whatever
    // rights the tests run with.
    writeBytes(dir_ / "plain", "a file where a folder should be");
    SqlitePreferences prefs(dir_ / "plain" / "prefs.sqlite", log_);
    EXPECT_FALSE(prefs.isDurable());
    ASSERT_EQ(errorLines(log_).size(), 1u);
    prefs.setFloat("satLongitude", 13.0f);
    EXPECT_EQ(prefs.getFloat("satLongitude", -1.0f), 13.0f);
}

// A store that cannot be written is not taken for a durable one: the run keeps its values in
// memory, starting from the file's, says so in one line, and leaves the file as it was. Before
// the mend a read-only folder (no room for the write-ahead log) gave a run without them.
TEST_F(SqlitePreferencesTest, SqlitePreferences_ReadOnlyStoreFallsBackToMemory) {
    using std::filesystem::perms;
    const perms readable = perms::owner_read | perms::group_read | perms::others_read;
    const perms writable = readable | perms::owner_write;
    // A folder needs the execute bit for the files in it to be reached, so every case keeps it and
    // takes away only the right to write.
    const perms searchable = perms::owner_exec | perms::group_exec | perms::others_exec;
    struct ReadOnlyCase {
        const char* name;
        perms file;
        perms folder;
    };
    const ReadOnlyCase cases[] = {
        {"read-only file", readable, writable | searchable},
        {"read-only folder", writable, readable | searchable},
        {"read-only file and folder", readable, readable | searchable},
    };
    const std::filesystem::path folder = file().parent_path();
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        {
            // The values are stored while everything is still writable; the permissions change
            // only after this store has closed.
            SqlitePreferences prefs = open();
            prefs.setString("favorisSatellitesList", "Astra 1KR;19.2;E|");
            prefs.setString("satName", "Alpha");
        }
        const std::string before = readBytes(file());
        std::filesystem::permissions(file(), c.file);
        std::filesystem::permissions(folder, c.folder);
        log_.clear();
        {
            // Root passes over permission bits, which would make these cases writable. Declared
            // before the store, this object is destroyed after it, so it also covers the closing.
            const test::ScopedPermissionChecks asAUser;
            SqlitePreferences prefs = open();
            expectMemoryFallback(prefs);
            // The value comes from the file: a run in memory starts from what was stored, unlike
            // the one on a damaged file.
            EXPECT_EQ(prefs.getString("favorisSatellitesList", "none"), "Astra 1KR;19.2;E|");
            prefs.deleteKey("satName");
            prefs.setString("satName", "Beta");
            prefs.setInt("isListSceneVisited", 0);
            EXPECT_EQ(prefs.getString("satName", "fb"), "Beta");
            EXPECT_TRUE(prefs.hasKey("isListSceneVisited"));
            EXPECT_EQ(errorLines(log_).size(), 1u) << "the writes say nothing more";
        }
        // The rights come back before the file is read and reopened; without the folder's write
        // bit, an ordinary user could not remove its contents in the next round either.
        std::filesystem::permissions(folder, writable | searchable);
        std::filesystem::permissions(file(), writable);
        EXPECT_TRUE(readBytes(file()) == before) << "the file was changed";
        // "Beta" lived only in the memory of the closed store, so the file still gives "Alpha".
        EXPECT_EQ(open().getString("satName", "fb"), "Alpha");
    }
}

// A path that names something other than a regular file is refused without being opened (before
// the mend a FIFO hung the start): one line that names it and says what it is, the run in memory.
TEST_F(SqlitePreferencesTest, SqlitePreferences_RefusesWhatIsNotARegularFile) {
    std::filesystem::create_directories(dir_ / "data");
    // Opening a FIFO for reading waits until something opens it for writing, so a store that tried
    // would hang this test rather than fail it.
    ASSERT_EQ(mkfifo((dir_ / "data" / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_ / "data" / "folder");
    // The link leads to the FIFO and is expected to be reported as one, so the kind is that of the
    // target while the log line names the link's own path.
    std::filesystem::create_symlink(dir_ / "data" / "fifo", dir_ / "data" / "link");
    const struct {
        std::filesystem::path path;
        const char* says;
    } cases[] = {
        {dir_ / "data" / "fifo", "it is a FIFO, not a regular file"},
        {dir_ / "data" / "link", "it is a FIFO, not a regular file"},
        {dir_ / "data" / "folder", "it is a folder, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        log_.clear();
        {
            SqlitePreferences prefs(c.path, log_);
            EXPECT_FALSE(prefs.isDurable());
            prefs.setString("satName", "Astra 1KR");
            EXPECT_EQ(prefs.getString("satName", "none"), "Astra 1KR");
        }
        const std::vector<std::string> errors = errorLines(log_);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.path.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("in memory"), std::string::npos) << errors[0];
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "data" / "folder")) << "nothing made inside";
    // The three entries are the FIFO, the folder and the link made above; a database or journal
    // file created next to them would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "data"), {}), 3)
        << "nothing made beside";
}

TEST_F(SqlitePreferencesTest, SqlitePreferences_CreatesMissingFolders) {
    {
        // Neither the "data" folder nor the file exists yet, so opening has to make both.
        SqlitePreferences prefs = open();
        EXPECT_TRUE(prefs.isDurable());
        prefs.setInt("Absencedobstacles", 0);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(file()));
    // The value is looked up through a new store, which shows that the first one wrote it to the
    // file it created.
    EXPECT_TRUE(open().hasKey("Absencedobstacles"));
}

// Two stores on one file, as two runs overlapping would have: each sees the other's writes.
TEST_F(SqlitePreferencesTest, SqlitePreferences_SecondInstanceSeesCommittedWrites) {
    SqlitePreferences first = open();
    SqlitePreferences second = open();
    first.setString("satName", "Alpha");
    // Both stores were open before the write, so one that answered from a copy loaded at opening
    // would give "fb". The deletion below checks the other direction.
    EXPECT_EQ(second.getString("satName", "fb"), "Alpha");
    second.deleteKey("satName");
    EXPECT_FALSE(first.hasKey("satName"));
    EXPECT_TRUE(errorLines(log_).empty());
}

} // namespace
} // namespace dovrel
