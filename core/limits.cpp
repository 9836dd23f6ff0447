/*
 * Cuts texts to their permitted length and drops characters that an entry does not accept. The
 * column and field functions supply the limits, EntryText builds the permitted form of a text, and
 * LimitText replaces a text only where that form differs. LimitDetails, LimitBandType and
 * LimitJobTexts run this over whole records and return a count of changes.
 */
#include "core/limits.h"

#include <algorithm>

#include "core/textcodec.h"

int SheetColumnLimit(int col)
{
    switch (col) {
    case scLength:
    case scWidth:
    case scQuantity:
        return kMaxNumberChars;
    case scDescription:
        return kMaxSheetDescriptionChars;
    default:
        return 0;
    }
}

int PartColumnLimit(int col)
{
    if (col == pcLength || col == pcWidth || col == pcQuantity)
        return kMaxNumberChars;
    if (col == pcInitials)
        return kMaxInitialsChars;
    if (col == pcRotationLock)
        return kMaxRotationLockChars;
    // The band columns come in runs of four, each ending where the next begins: column 8 is a
    // code, 12 a thickness, 16 a mark.
    if (col >= pcBandCode1 && col < pcBandThick1)
        return kMaxBandCodeChars;
    if (col >= pcBandThick1 && col < pcBandMark1)
        return kMaxNumberChars;
    if (col >= pcBandMark1 && col < kPartCols)
        return kMaxBandMarkChars;
    return 0;
}

int BandFieldLimit(int field)
{
    switch (field) {
    case 0:
        return kMaxBandCodeChars;
    case 2:
        return kMaxBandMarkChars;
    default:
        return kMaxNumberChars;
    }
}

std::string EntryText(std::string_view text, int maxChars)
{
    std::string out;
    out.reserve(std::min(text.size(), size_t(maxChars > 0 ? maxChars : 0) * 4));
    int chars = 0;
    uint32_t cp = 0;
    for (size_t i = 0; i < text.size() && chars < maxChars;) {
        const size_t n = Utf8Sequence(text, i, cp);
        // A length of 0 means that no valid sequence starts here. The replacement uses up one
        // character of the limit, and moving on by a single byte lets the next valid character be
        // found.
        if (n == 0) {
            AppendUtf8(out, 0xFFFD);
            ++chars;
            ++i;
            continue;
        }
        // A character left out does not use up the limit: "A", a tab and "B" with a limit of 2
        // give "AB".
        if (cp >= 0x20 && cp != 0x7F && cp != 0xFFFE && cp != 0xFFFF) {
            out.append(text.substr(i, n));
            ++chars;
        }
        i += n;
    }
    return out;
}

size_t CharCount(std::string_view text)
{
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the two bytes of "é"
    // count once.
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool LimitText(std::string& text, int maxChars)
{
    // Most texts are short plain ASCII within the limit: nothing to build.
    if (text.size() <= size_t(maxChars)) {
        // A character takes at least one byte, so a text of this size cannot be too long; only its
        // characters need checking.
        bool plain = true;
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                plain = false;
        if (plain)
            return false;
    }
    std::string limited = EntryText(text, maxChars);
    if (limited == text)
        return false;
    text = std::move(limited);
    return true;
}

int LimitDetails(JobDetails& d)
{
    int changed = 0;
    changed += LimitText(d.coverTitle, kMaxCoverTitleChars);
    changed += LimitText(d.author, kMaxCoverTitleChars);
    changed += LimitText(d.clientName, kMaxClientNameChars);
    changed += LimitText(d.clientSurname, kMaxClientSurnameChars);
    changed += LimitText(d.address1, kMaxAddressLineChars);
    changed += LimitText(d.address2, kMaxAddressLineChars);
    changed += LimitText(d.address3, kMaxAddressLineChars);
    changed += LimitText(d.phone, kMaxPhoneChars);
    changed += LimitText(d.clientNote, kMaxNoteChars);
    return changed;
}

int LimitBandType(BandType& b)
{
    int changed = 0;
    changed += LimitText(b.code, BandFieldLimit(0));
    changed += LimitText(b.thickness, BandFieldLimit(1));
    changed += LimitText(b.mark, BandFieldLimit(2));
    changed += LimitText(b.extraLength, BandFieldLimit(3));
    changed += LimitText(b.price, BandFieldLimit(4));
    return changed;
}

int LimitJobTexts(Job& job, int firstSheetRow, int firstPartRow, IncomingChanges* changes)
{
    int changed = 0;
    auto note = [&](bool cut, bool parts, int col, int row) {
        if (!cut)
            return;
        ++changed;
        if (changes)
            changes->push_back({parts, col, row, 0, {}});
    };
    // A changed cell loses the exact length behind it with its text.
    for (int r = std::max(firstSheetRow, 1); r <= job.SheetRowCount && r < kTableRows; ++r)
        for (int c = 1; c < kSheetCols; ++c)
            note(LimitText(job.SheetTable.cell(c, r), SheetColumnLimit(c)), false, c, r);
    for (int r = std::max(firstPartRow, 1); r <= job.PartRowCount && r < kTableRows; ++r)
        for (int c = 1; c < kPartCols; ++c)
            note(LimitText(job.PartTable.cell(c, r), PartColumnLimit(c)), true, c, r);
    // However many details were cut, they add one change and one entry; the statistics below are
    // treated the same way.
    note(LimitDetails(job.Details) > 0, false, 0, 0);
    bool stats = false;
    // LimitText stands before the ||, so the remaining texts are still cut after one has changed.
    for (std::string& s : job.Statistics)
        stats = LimitText(s, kMaxStatisticChars) || stats;
    note(stats, false, 1, 0);
    // A result sheet's description is its row's, named with it.
    for (SheetInstance& s : job.SheetInstances)
        changed += LimitText(s.description, kMaxSheetDescriptionChars);
    // Sheet descriptions raise the count without an entry in changes, so the result can be larger
    // than the number of entries added.
    return changed;
}
