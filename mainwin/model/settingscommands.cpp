#include "mainwin/model/projectdocument.h"

void ProjectDocument::ChangeLanguage(const std::string& name, const LanguageTexts& texts)
{
    job_.LanguageTable = texts;
    job_.LanguageName = name;
    Notify(DocumentChange::Language);
}
