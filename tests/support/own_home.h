// The test process's own home: HOME and the XDG folders (configuration, data,
// cache, state, documents, runtime) point into a fresh temporary folder for
// the whole process, removed at its end. Nothing a test runs, Qt included (the
// file dialog's history in QtProject.conf, the runtime-<user> folder), reaches
// the user's own folders. Built before anything reads the environment.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class OwnHome {
public:
    OwnHome()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path tmp = fs::temp_directory_path(ec);
        if (ec)
            tmp = "/tmp";
        std::string pattern = (tmp / "brenvik-tests-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("brenvik tests: no temporary folder for the test home");
            std::exit(1);
        }
        root_ = pattern;
        const fs::path home = root_ / "home";
        Point("HOME", home);
        Point("XDG_CONFIG_HOME", home / ".config");
        Point("XDG_DATA_HOME", home / ".local/share");
        Point("XDG_STATE_HOME", home / ".local/state");
        Point("XDG_CACHE_HOME", home / ".cache");
        Point("XDG_DOCUMENTS_DIR", home / "Documents");
        // Qt wants its runtime folder private to the user.
        Point("XDG_RUNTIME_DIR", root_ / "runtime");
        fs::permissions(root_ / "runtime", fs::perms::owner_all, ec);
    }
    ~OwnHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

private:
    static void Point(const char* variable, const std::filesystem::path& folder)
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        setenv(variable, folder.c_str(), 1);
    }

    std::filesystem::path root_;
};
