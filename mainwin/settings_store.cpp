#include "mainwin/settings_store.h"

#include <QFile>
#include <cstdio>
#include <stdexcept>

#include "core/usertext.h"

namespace {

// "The settings cannot be saved: ..." above the file and why.
constexpr int kTextSettingsNotSaved = 415;

// Qt's INI reader takes nearly any bytes without a format error: a settings
// file is text, and one holding other control characters than tabs and line
// breaks was damaged (or was never one).
bool HoldsNonText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char buffer[65536];
    for (qint64 n; (n = file.read(buffer, sizeof buffer)) > 0;)
        for (qint64 i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(buffer[i]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return true;
        }
    return false;
}

}  // namespace

QSettingsStore::QSettingsStore(const QString& group, bool resetUnreadable)
    : group_(group), settings_(std::make_unique<QSettings>("QUENDIX", "Brenvik"))
{
    if (resetUnreadable &&
        (HoldsNonText(settings_->fileName()) || settings_->status() == QSettings::FormatError)) {
        // Kept aside, not overwritten: the user may still want what is in it.
        const std::string file = settings_->fileName().toStdString();
        settings_.reset();
        if (std::rename(file.c_str(), (file + ".bad").c_str()) == 0)
            resetBackup_ = file + ".bad";
        settings_ = std::make_unique<QSettings>("QUENDIX", "Brenvik");
        if (resetBackup_.empty())
            settings_->clear();
    }
    // A folder in the file's place, or a file or folder that cannot be written.
    writable_ = settings_->isWritable() && settings_->status() != QSettings::AccessError;
}

QString QSettingsStore::key(const std::string& name) const
{
    return group_ + "/" + QString::fromStdString(name);
}

bool QSettingsStore::Contains(const std::string& name) const
{
    return settings_->contains(key(name));
}

QVariant QSettingsStore::Read(const std::string& name) const
{
    return settings_->value(key(name));
}

void QSettingsStore::Write(const std::string& name, const QVariant& value)
{
    // Kept in memory when the file cannot be written: they hold for this run.
    settings_->setValue(key(name), value);
}

void QSettingsStore::Flush()
{
    // QSettings keeps its writes in memory until here; a file that cannot be
    // written only shows in the status.
    // The user was told at start when the settings could not be kept. A
    // format error found while reading stays in the status after a good write.
    settings_->sync();
    if (writable_ && settings_->status() == QSettings::AccessError)
        throw std::runtime_error(TextRef(kTextSettingsNotSaved) + "\n" +
                                 FileSays(settings_->fileName().toStdString(), kTextFileCannotWrite));
}

QVariant MemorySettingsStore::Read(const std::string& name) const
{
    auto it = values.find(name);
    return it == values.end() ? QVariant() : it->second;
}

void MemorySettingsStore::Write(const std::string& name, const QVariant& value)
{
    if (writesBeforeFailure == 0)
        throw std::runtime_error("write failed");
    if (writesBeforeFailure > 0)
        --writesBeforeFailure;
    values[name] = value;
    writeLog.push_back(name);
}

namespace {
SettingsStore* g_override = nullptr;
SettingsStore* g_importOverride = nullptr;
}

SettingsStore& settingsStore()
{
    if (g_override)
        return *g_override;
    static QSettingsStore store("1.3", true);
    return store;
}

void SetSettingsStore(SettingsStore* store)
{
    g_override = store;
}

SettingsStore& importSettingsStore()
{
    if (g_importOverride)
        return *g_importOverride;
    static QSettingsStore store(kImportSettingsGroup);
    return store;
}

void SetImportSettingsStore(SettingsStore* store)
{
    g_importOverride = store;
}
