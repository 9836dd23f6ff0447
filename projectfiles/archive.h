// The archive list: a folder of saved jobs, one row per project file with the
// stock area its sheet rows need, a price and the total. Each file is only
// read, and only for its sheet rows, length unit and price.
#pragma once

#include <string>
#include <vector>

// One listed file. A file that cannot be read or does not hold what a project
// file holds is listed with `unreadable` set and empty values.
struct ArchiveRow {
    std::string name;   // without folder
    std::string area;   // FormatArea with the unit symbol
    std::string price;
    std::string total;
    bool unreadable = false;
};

// Whether a file name matches "*filter*.bvr" or "*filter*.tlv", the
// extension and the filter compared without regard to case; "*" and "?" in
// the filter are wildcards, every other character stands for itself.
bool ArchiveNameMatches(const std::string& name, const std::string& filter);

// The names in `folder` that match, sorted without regard to case.
std::vector<std::string> ListArchiveFiles(const std::string& folder, const std::string& filter);

// Reads one file of the folder (`folder` ends with a separator or is empty).
ArchiveRow ScanArchiveFile(const std::string& folder, const std::string& name, int areaStyle);

// The grand total of the rows' totals ("###,###,###.00"); an empty total counts 0.
std::string ArchiveGrandTotal(const std::vector<std::string>& totals);

// The total after a price was typed: the area cell's number up to its first
// blank times the price (an empty price is 0), as "00.00". Throws
// ConversionError when either is no number.
std::string ArchivePriceTotal(const std::string& areaCell, const std::string& priceText);

// The lines of the printed list: heading, blank line, column headings, rule,
// one line per row. `heading` is language text 23 + folder + text 24 + date.
std::vector<std::string> ArchivePrintLines(const std::string& heading, const std::string& columnHeadings,
                                           const std::vector<ArchiveRow>& rows);
