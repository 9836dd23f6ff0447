#include "mainwin/settings_store.h"

#include <stdexcept>

QSettingsStore::QSettingsStore(const QString& group)
    : group_(group), settings_(std::make_unique<QSettings>("QUENDIX", "Brenvik"))
{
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
    if (!settings_->isWritable())
        throw std::runtime_error("The settings cannot be written.");
    settings_->setValue(key(name), value);
}

void QSettingsStore::Flush()
{
    // QSettings keeps its writes in memory until here; a file that cannot be
    // written only shows in the status.
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw std::runtime_error("The settings could not be written to \"" +
                                 settings_->fileName().toStdString() + "\".");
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
    static QSettingsStore store;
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
