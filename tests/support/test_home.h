// A test's own home, so that the documents folder (where projects go) is
// fresh for each test. The configuration stays in the test process's own
// folder (support/own_home.h): Qt keeps the first one it finds for the whole
// process and writes its file dialog's history there at the end, when a
// test's folder is long gone.
#pragma once

#include <QDir>
#include <QString>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// HOME in `dir` until Restore: the documents folder is then `dir`/Documents.
class TestHome {
public:
    void Redirect(const QString& dir)
    {
        QDir().mkpath(dir);
        const char* v = std::getenv("HOME");
        saved_.emplace_back("HOME", v ? std::optional<std::string>(v) : std::nullopt);
        setenv("HOME", dir.toLocal8Bit().constData(), 1);
    }
    void Restore()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        saved_.clear();
    }
    ~TestHome() { Restore(); }
    QString Documents() const { return QString::fromLocal8Bit(std::getenv("HOME")) + "/Documents"; }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};
