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
};

// QSettings("QUENDIX", "Brenvik"), group "1.3" unless another is given.
class QSettingsStore : public SettingsStore {
public:
    explicit QSettingsStore(const QString& group = "1.3");
    bool Contains(const std::string& name) const override;
    QVariant Read(const std::string& name) const override;
    void Write(const std::string& name, const QVariant& value) override;
    void Flush() override;

private:
    QString key(const std::string& name) const;
    QString group_;
    std::unique_ptr<QSettings> settings_;
};

class MemorySettingsStore : public SettingsStore {
public:
    bool Contains(const std::string& name) const override { return values.count(name) != 0; }
    QVariant Read(const std::string& name) const override;
    void Write(const std::string& name, const QVariant& value) override;

    std::map<std::string, QVariant> values;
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
