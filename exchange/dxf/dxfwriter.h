// The DXF drawing of a cutting result: the templates of the chosen version
// around six layer records and the entities of every distinct layout, the
// drawing extents patched into the header afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/job.h"
#include "exchange/dxf/dxfsettings.h"

using DxfLines = std::vector<std::string>;

// What the export dialog shows: the version name and the layer and item choices.
struct DxfChoices {
    std::string version;                          // "AutoCAD 2000" ...
    // Layer 0's record is always called "0"; the items' layer lists show the
    // file's name for it, and entities on layer 0 carry that name.
    std::array<std::string, kDxfLayers> layerNames;
    std::array<int, kDxfLayers> layerColours{7, 7, 7, 7, 7, 7};
    std::array<int, kDxfItems> itemLayers{};
    std::array<bool, kDxfItems> itemOutputs{};
};

struct DxfTemplates {
    std::string h1, h2, h3;
};

// The first handle written is this plus one ("00BF").
constexpr int32_t kDxfFirstHandleCounter = 190;

// The record writers; an unknown version gets plain layers and no entities.
void WriteDxfLayer(const std::string& version, const std::string& layer, DxfLines& lines, int colour,
                   int32_t& handle);
void WriteDxfRectangle(const std::string& version, const std::string& layer, DxfLines& lines, float yBottom,
                       float x2, float yTop, float x1, int32_t& handle);
void WriteDxfText(const std::string& version, const std::string& layer, DxfLines& lines, int height, float y,
                  float x, int32_t& handle, const std::string& text);

// The whole drawing as lines, from the job's layout table as it stands, or
// from the layouts given.
DxfLines BuildDxfDrawing(const Job& job, const DxfChoices& choices, const DxfTemplates& templates);
DxfLines BuildDxfDrawing(const Job& job, const std::vector<LayoutGroup>& layouts, const DxfChoices& choices,
                         const DxfTemplates& templates);

// The code page of the drawing's texts: 0 (UTF-8) when the template's
// "$ACADVER" is AC1021 (AutoCAD 2007) or later, which are UTF-8 by format;
// else that of the program's language (the header's "$DWGCODEPAGE" says which).
int DxfCodePage(const DxfLines& lines, const std::string& languageName);

// A character the code page lacks, as DXF writes it: "\U+010D".
void AppendDxfUnicode(std::string& out, uint32_t cp, int codePage);

// Lines ended by CR LF, in `codePage` (1250, 1252, or 0 for UTF-8).
std::string DxfFileBytes(const DxfLines& lines, int codePage);

// Builds the drawing of `layouts` and writes it to `path` (temp file and
// rename). False with `error` on failure. The caller passes the result's
// layouts as they stand (Job::Layouts): a table left from an earlier result
// must not be drawn against this one.
bool WriteDxfFile(const std::string& path, const Job& job, const std::vector<LayoutGroup>& layouts,
                  const DxfChoices& choices, const DxfTemplates& templates, std::string* error = nullptr);

// Language texts of a refused layer name: characters a layer name cannot hold
// (those DXF forbids, and those the file's code page lacks); a name taken by
// another layer (letter case ignored, layer 0 is "0").
constexpr int kTextDxfLayerNameCharacters = 430;
constexpr int kTextDxfLayerNameTaken = 431;

// A blank name; one longer than kDxfLayerNameMax characters; for versions
// before AutoCAD 2000 (R12 among them), one of more than 31 characters or with
// any but the letters A to Z, digits, "$", "-" and "_".
constexpr int kTextDxfLayerNameBlank = 550;
constexpr int kTextDxfLayerNameLong = 551;
constexpr int kTextDxfLayerNameOldVersion = 552;
constexpr size_t kDxfLayerNameMax = 255;
constexpr size_t kDxfLayerNameMaxBefore2000 = 31;

// 0 when layer n's name can go into a drawing of `version` (the version name,
// "AutoCAD R12" ...), else the text that says why not. Layer 0's record is
// "0": its name may be empty, and needs no name of its own. `codePage` is that
// of the drawing (DxfCodePage).
int CheckDxfLayerName(const std::array<std::string, kDxfLayers>& names, int n, const std::string& version,
                      int codePage);

// A single-precision coordinate as it is written: up to 15 significant digits.
std::string DxfNumber(float value);
