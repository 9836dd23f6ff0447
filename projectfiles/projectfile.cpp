#include "projectfiles/projectfile.h"

#include <stdexcept>

void SaveToFileBNVK(const Job&, const StatTexts&, const std::string&, const std::string&,
                    const std::tm&)
{
    throw std::runtime_error("not yet");
}

int LoadFromFileBNVK(Job&, StatTexts&, bool, const std::string&)
{
    return -1;
}
