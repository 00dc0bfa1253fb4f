#pragma once
// Writes the save record to its file and reads it back; converts the legacy file once.
//
// The file never loses progress: a save replaces the file atomically and keeps the previous
// good files as two generations of backups; a file whose content does not match its checksum
// or cannot be read as a record is damaged: it is moved aside (never deleted) and the newest
// good backup, else the legacy file, else the defaults, are loaded; a failed write leaves the
// last good file in place. A file that is there but cannot be read (its permissions) is left
// where it is and kept aside only when a save would replace it.
#include <array>
#include <memory>
#include <string>
#include <vector>

class SGamePackageSaveNew;

class SSaveLoad {
public:
    static constexpr const char* kFileName = "/SaveGameNew.dat";
    static constexpr const char* kBackupName = "/SaveGameNew.dat.bak";
    static constexpr const char* kOlderBackupName = "/SaveGameNew.dat.bak2";
    static constexpr const char* kLegacyName = "/SaveGame.dat";
    // The extra key of the record's JSON that holds its checksum (readers of the format
    // ignore keys they do not know).
    static constexpr const char* kChecksumKey = "checksum";

    // Writes the current record. Returns false (and logs) when the file could not be written;
    // the last good file is then still in place.
    static bool save();
    // Called once at start-up, before anything reads the record.
    static void load();
    // Deletes every file the next start would load (the save, its backups and a legacy file)
    // and drops the record, so that the next GetInstance() makes a new default record.
    // Nothing happens when there is no file. Files moved aside earlier stay.
    struct ResetResult {
        std::vector<std::string> removed;
        std::vector<std::string> failed;  // still there: the next start would load them
    };
    static ResetResult resetSave();
    // The record last saved or loaded (none before the first).
    static SGamePackageSaveNew* m_GameSave();

    // The file's text for a record: its JSON with the checksum key last, as UTF-8, in
    // standard Base64.
    static std::string encode(SGamePackageSaveNew& record);
    // The JSON text inside a file's content, or empty with `why` set when the content is not
    // Base64 of UTF-8 text.
    static std::string decode(const std::string& content, std::string* why);
    // A file's content read as a record, overlaid onto a copy of `base` (a new default
    // record when null; `base` itself is never touched). No record, with `why`, when the
    // content is damaged. Values out of range come back in range, listed in `fixes`.
    struct Parsed {
        std::unique_ptr<SGamePackageSaveNew> record;
        std::string why;
        bool checksummed = false;  // it carried a checksum (which matched)
        std::vector<std::string> fixes;
        Parsed();
        Parsed(Parsed&&) noexcept;
        Parsed& operator=(Parsed&&) noexcept;
        ~Parsed();
    };
    static Parsed parse(const std::string& content, const SGamePackageSaveNew* base = nullptr,
                        const std::string& source = "the save file");

    // What the data folder holds, for `kipu save check`; reading it changes nothing.
    struct Report {
        enum class State { Missing, Good, Damaged, Unreadable, Folder };
        struct File {
            std::string path;
            State state = State::Missing;
            std::string detail;               // why it is damaged or cannot be read
            bool checksummed = false;         // good, with a matching checksum
            std::vector<std::string> fixes;   // values that load brought back into range
        };
        State main = State::Missing;  // the same as files[0].state, and so on
        State backup = State::Missing;
        State olderBackup = State::Missing;
        bool legacy = false;
        // The save, the backup, the older backup and the legacy file, in that order.
        std::array<File, 4> files;
        std::string loads;                           // the file a start would load; empty: a new record
        std::vector<std::string> setAside;           // files moved aside earlier
        std::vector<std::string> strayTemporaries;   // left by writes that were cut short
        std::vector<std::string> problems;           // one line per file that needs a look
    };
    static Report check();
    // The record a start would load, read without changing anything in the folder; nullptr
    // when a start would begin with a new record. `source` gets the path of the file read.
    static std::unique_ptr<SGamePackageSaveNew> peek(std::string* source = nullptr);
};
