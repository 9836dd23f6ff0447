/*
 * Replaces the job's language texts and band table and tells the views after each change. A band
 * reload writes its rows to the job only once the read has succeeded, so a failed one returns its
 * errors and notifies nobody.
 */
#include "mainwin/model/projectdocument.h"

void ProjectDocument::ChangeLanguage(const std::string& name, const LanguageTexts& texts)
{
    job_.LanguageTable = texts;
    job_.LanguageName = name;
    Notify(DocumentChange::Language);
}

BandReloadOutcome ProjectDocument::ReloadBands(const std::string& userFile, const std::string& shippedFile,
                                               const std::vector<BandType>& shown)
{
    // Copied before StoreBands overwrites the table; exact sizes set in `shown` go over the old
    // ones.
    std::vector<BandType> before(job_.BandTable.begin(), job_.BandTable.end());
    for (size_t k = 0; k < shown.size() && k < before.size(); ++k) {
        if (shown[k].thicknessExact.set)
            before[k].thicknessExact = shown[k].thicknessExact;
        if (shown[k].extraExact.set)
            before[k].extraExact = shown[k].extraExact;
    }
    BandReloadOutcome out;
    std::vector<BandType> bands;
    std::string readFrom;
    if (!ReadBandFiles(userFile, shippedFile, job_.settings.JedMere, bands, out.error, out.userFileError,
                       &readFrom))
        return out;
    job_.BandTableFile = readFrom;
    StoreBands(job_, bands);
    KeepBandExacts(job_, before);
    out.loaded = true;
    Notify(DocumentChange::Bands);
    return out;
}
