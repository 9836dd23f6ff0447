// Tests never touch the real home: the user's home and XDG configuration
// move into a test's own folder while a window test runs.
#pragma once

#include <QDir>
#include <QString>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// HOME and XDG_CONFIG_HOME in `dir` until Restore: the documents folder,
// where projects go, is then `dir`/Documents.
class TestHome {
public:
    void Redirect(const QString& dir)
    {
        QDir().mkpath(dir);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("HOME", dir.toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (dir + "/.config").toLocal8Bit().constData(), 1);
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
