#pragma once
// Writes the save record to its file and reads it back; converts the legacy file once.
//
// The file never loses progress: a save replaces the file atomically and keeps the previous
// good file as a backup; a damaged file is moved aside (never deleted) and the backup, else the
// defaults, are loaded; a failed write leaves the last good file in place.
#include <string>
#include <vector>

class SGamePackageSaveNew;

class SSaveLoad {
public:
    static constexpr const char* kFileName = "/SaveGameNew.dat";
    static constexpr const char* kBackupName = "/SaveGameNew.dat.bak";
    static constexpr const char* kLegacyName = "/SaveGame.dat";

    // Writes the current record. Returns false (and logs) when the file could not be written;
    // the last good file is then still in place.
    static bool save();
    // Called once at start-up, before anything reads the record.
    static void load();
    // Deletes the save (and its backup) and drops the record; the next GetInstance() makes a
    // new default record. Nothing happens when there is no file.
    static void resetSave();
    // The record last saved or loaded (none before the first).
    static SGamePackageSaveNew* m_GameSave();

    // The file's text for a record: its JSON, as UTF-8, in standard Base64.
    static std::string encode(SGamePackageSaveNew& record);
    // The JSON text inside a file's content, or empty with `why` set when the content is not
    // Base64 of UTF-8 text.
    static std::string decode(const std::string& content, std::string* why);

    // What the data folder holds, for `kipu save check`.
    struct Report {
        enum class State { Missing, Good, Damaged };
        State main = State::Missing;
        State backup = State::Missing;
        bool legacy = false;
        std::vector<std::string> setAside;  // files moved aside earlier
        std::vector<std::string> problems;  // one line per damaged file
    };
    static Report check();
};
