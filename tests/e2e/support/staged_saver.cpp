/*
 * Builds a throwaway folder in the temp directory holding a copy of the built saver and the files
 * of one double variant, so the saver runs beside that double, and later deletes the folder's
 * files and the folder itself. ReadLines reads a text log, such as the double's, into lines.
 */
#include "tests/e2e/support/staged_saver.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/support/saver_process.h"

namespace {

void CopyFolderFiles(const std::string& from, const std::string& to) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((from + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "no files in " << from;
        return;
    }
    do {
        // Subfolders and the "." and ".." entries are skipped; only plain files are copied.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        const std::string name = found.cFileName;
        // FALSE lets the copy overwrite a file of the same name.
        EXPECT_TRUE(CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE)) << name;
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

StagedSaver StageSaver(const char* doubleVariant) {
    // The counter and the process id give each staging its own folder, for example
    // corvantis-e2e-1234-1 and then corvantis-e2e-1234-2 in the same run.
    static unsigned counter = 0;
    char temp[MAX_PATH] = {};
    // The temp path ends with a backslash, so the folder name is appended directly.
    GetTempPathA(MAX_PATH, temp);
    StagedSaver staged;
    staged.folder =
        std::string(temp) + "corvantis-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    CreateDirectoryA(staged.folder.c_str(), nullptr);
    staged.saverPath = staged.folder + "\\corvantis.scr";
    staged.logPath = staged.folder + "\\double.log";
    EXPECT_TRUE(CopyFileA(BuiltSaverPath().c_str(), staged.saverPath.c_str(), FALSE));
    CopyFolderFiles(ExecutableFolder() + "\\doubles\\" + doubleVariant, staged.folder);
    return staged;
}

void RemoveStagedSaver(const StagedSaver& staged) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((staged.folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Only files are deleted, so RemoveDirectoryA can succeed only when the folder holds
            // no subfolders.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                DeleteFileA((staged.folder + "\\" + found.cFileName).c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(staged.folder.c_str());
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // A trailing carriage return is removed, so lines ended by CRLF compare the same as lines
        // ended by LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
