// Builds a zip archive in memory, for tests that need damaged or hostile
// workbooks no real writer makes.
#pragma once

#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Turns a list of name and content pairs into the bytes of a zip archive without touching the
// disk. XlsxParts and OdsParts make such lists from a fragment of sheet XML, and MakeZip packs
// them, so a test can add, replace or spoil a part in between. Fragments go in unescaped, so what
// the caller passes has to be XML already, or broken on purpose. A failing libzip call that is
// checked throws std::runtime_error naming the call.
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& files)
{
    zip_error_t error;
    zip_error_init(&error);
    // A null buffer of length 0 gives a source that grows in memory as libzip writes the archive
    // into it.
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("zip_open_from_source");
    // zip_close gives up the archive's own reference to the source. This second one keeps the
    // written bytes alive to be read back below.
    zip_source_keep(src);
    for (const auto& [name, data] : files) {
        // The 0 tells libzip not to free the data. It is not copied either and is read at
        // zip_close, so `files` has to stay unchanged until then.
        zip_source_t* s = zip_source_buffer(zip, data.data(), data.size(), 0);
        if (!s || zip_file_add(zip, name.c_str(), s, ZIP_FL_OVERWRITE) < 0)
            throw std::runtime_error("zip_file_add");
    }
    // The entries are packed and written here, not when they are added.
    if (zip_close(zip) < 0)
        throw std::runtime_error("zip_close");
    std::string out;
    if (zip_source_open(src) < 0)
        throw std::runtime_error("zip_source_open");
    char buffer[65536];
    zip_int64_t n;
    // Appended with its length, so zero bytes survive. An archive of 70000 bytes can come as 65536
    // and then 4464.
    while ((n = zip_source_read(src, buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    zip_source_close(src);
    // Drops the reference taken by zip_source_keep, and the memory goes with it.
    zip_source_free(src);
    zip_error_fini(&error);
    return out;
}

// The smallest workbook of one worksheet with the given sheetData content.
inline std::vector<std::pair<std::string, std::string>> XlsxParts(const std::string& sheetData,
                                                                  const std::string& sharedStrings = "")
{
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // A reader follows the links: _rels/.rels names the workbook, the sheet's r:id "rId1" is
    // looked up in workbook.xml.rels, and that leads to sheet1.xml. Renaming a part means changing
    // its Target too.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook " + ns +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet " + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    // Cells that refer to shared strings need this part. Tests with inline values leave it out.
    if (!sharedStrings.empty())
        parts.push_back({"xl/sharedStrings.xml", "<sst " + ns + ">" + sharedStrings + "</sst>"});
    return parts;
}

// The smallest spreadsheet document with the given table content.
inline std::vector<std::pair<std::string, std::string>> OdsParts(const std::string& tableContent)
{
    // MakeZip keeps the order of the list, so mimetype stays the first entry.
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"content.xml",
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
         "<table:table table:name=\"Data\">" +
             tableContent + "</table:table></office:spreadsheet></office:body></office:document-content>"},
    };
}
