// The DXF settings reader on arbitrary files; a file it accepts must survive
// a store and read back with the same values, and its templates must build a
// drawing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/grouping.h"
#include "exchange/dxf/dxfsettings.h"
#include "exchange/dxf/dxfwriter.h"

namespace {

Job OnePartJob()
{
    Job job;
    job.settings.JedMere = luMillimetre;
    job.SheetRowCount = 1;
    job.PartRowCount = 1;
    job.SheetTable.cell(4, 1) = "Board";
    job.PartTable.cell(1, 1) = "600";
    job.PartTable.cell(2, 1) = "400";
    job.PartTable.cell(4, 1) = "P";
    job.SheetInstances.push_back({28000, 20700, 1, 1, 1});
    job.PlacedParts.push_back({1, 0, 0, 6040, 4040, 0, 1});
    job.Offcuts.push_back({1, 6040, 0, 28000, 20700});
    GroupLayouts(job);
    return job;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    DxfSettings s;
    if (!ReadDxfSettingsText(xml, s))
        return 0;

    std::string stored;
    if (!StoreDxfSettingsText(xml, s, stored))
        std::abort();
    DxfSettings back;
    if (!ReadDxfSettingsText(stored, back))
        std::abort();
    for (int i = 0; i < kDxfLayers; ++i)
        if (back.layerNames[size_t(i)] != BlankControlCharacters(s.layerNames[size_t(i)]) ||
            back.layerColours[size_t(i)] != s.layerColours[size_t(i)])
            std::abort();
    if (back.itemLayers != s.itemLayers || back.itemOutputs != s.itemOutputs || back.active != s.active ||
        back.versionNames != s.versionNames)
        std::abort();

    if (!s.ActiveValid())
        return 0;
    DxfTemplates t;
    ReadDxfTemplateText(xml, s.active, 1, t.h1);
    ReadDxfTemplateText(xml, s.active, 2, t.h2);
    ReadDxfTemplateText(xml, s.active, 3, t.h3);
    DxfChoices c;
    c.version = s.versionNames[size_t(s.active)];
    c.layerNames = s.layerNames;
    c.layerColours = s.layerColours;
    c.itemLayers = s.itemLayers;
    c.itemOutputs = s.itemOutputs;
    const std::string bytes = DxfFileBytes(BuildDxfDrawing(OnePartJob(), c, t), 1250);
    // Every line ends in CR LF and none holds a line break of its own.
    for (size_t i = 0; i < bytes.size(); ++i)
        if ((bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) ||
            (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            std::abort();
    return 0;
}
