// Where the settings persist: a small store interface, the QSettings store the
// program uses, and an in-memory store for tests.
#pragma once

#include <QSettings>
#include <QVariant>
#include <map>
#include <memory>
#include <string>

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool Contains(const std::string& name) const = 0;
    // An invalid QVariant when the value is missing.
    virtual QVariant Read(const std::string& name) const = 0;
    // Throws std::runtime_error when the value cannot be written.
    virtual void Write(const std::string& name, const QVariant& value) = 0;
    // Ends a series of writes (the settings are closed). Throws
    // std::runtime_error when they could not be stored.
    virtual void Flush() {}
    // False when the settings cannot be stored at all (a read-only folder, a
    // folder where the file should be): values then last for this run only,
    // and writes and Flush succeed without storing anything.
    virtual bool Writable() const { return true; }
    // When the settings file could not be read and the settings started from
    // nothing: where the unreadable file was put aside. Empty otherwise.
    virtual std::string ResetBackup() const { return {}; }
};

// QSettings("QUENDIX", "Brenvik"), group "1.3" unless another is given.
// With `resetUnreadable`, a settings file that cannot be parsed, or that holds
// control characters no settings file has, is renamed to
// "<file>.bad" and the settings start empty (the program's own store does
// this once, before any other store opens the file).
class QSettingsStore : public SettingsStore {
public:
    explicit QSettingsStore(const QString& group = "1.3", bool resetUnreadable = false);
    bool Contains(const std::string& name) const override;
    QVariant Read(const std::string& name) const override;
    void Write(const std::string& name, const QVariant& value) override;
    void Flush() override;
    bool Writable() const override { return writable_; }
    std::string ResetBackup() const override { return resetBackup_; }

private:
    QString key(const std::string& name) const;
    QString group_;
    std::unique_ptr<QSettings> settings_;
    bool writable_ = true;
    std::string resetBackup_;
};

class MemorySettingsStore : public SettingsStore {
public:
    bool Contains(const std::string& name) const override { return values.count(name) != 0; }
    QVariant Read(const std::string& name) const override;
    void Write(const std::string& name, const QVariant& value) override;
    bool Writable() const override { return writable; }
    std::string ResetBackup() const override { return resetBackup; }

    std::map<std::string, QVariant> values;
    bool writable = true;
    std::string resetBackup;
    std::vector<std::string> writeLog;  // names in the order written
    int writesBeforeFailure = -1;       // >= 0: that many writes succeed, then every write throws
};

// The application's store, created on first use (a QSettingsStore) unless a
// test put its own in place. It lives for the whole run.
SettingsStore& settingsStore();
// Puts a store in place (not owned; nullptr goes back to the QSettings store).
void SetSettingsStore(SettingsStore* store);

// The spreadsheet import's remembered workbooks, worksheets and ranges: the
// user's own, in the group "ImportExcel" of the same settings file (there is
// no machine-wide store one user may write). Replaceable like the other.
inline constexpr const char* kImportSettingsGroup = "ImportExcel";
SettingsStore& importSettingsStore();
void SetImportSettingsStore(SettingsStore* store);
