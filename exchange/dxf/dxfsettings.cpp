#include "exchange/dxf/dxfsettings.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "core/convert.h"
#include "core/filereader.h"
#include "core/filewriter.h"
#include "core/usertext.h"

namespace {

int ToInt(const std::string& text, const char* what)
{
    int32_t v = 0;
    if (!TryStrToInt(text, v))
        throw DxfSettingsError(std::string("not a number: ") + what);
    return v;
}

std::string ReadWholeFile(const std::string& path)
{
    std::string data;
    const FileReadFault fault = ReadFileLimited(path, kMaxDxfSettingsBytes, data);
    if (fault != FileReadFault::None)
        throw DxfSettingsError(FileReadFaultText(fault, errno, path));
    return data;
}

void Fill(DxfSettingsDocument& doc, DxfSettings& out)
{
    const TXMLbnvk_dxf root = Getbnvk_dxf(doc);
    DxfSettings s;
    s.filepath = root.Get_filepath();
    const TXMLlayers layers = root.Get_layers();
    for (int i = 0; i < kDxfLayers; ++i) {
        const TXMLlayer layer = layers.Get_layer(i);
        s.layerNames[size_t(i)] = layer.Get_name();
        s.layerColours[size_t(i)] = std::clamp(ToInt(layer.Get_color(), "color"), 1, 7);
    }
    const TXMLitems items = root.Get_items();
    for (int i = 0; i < kDxfItems; ++i) {
        const TXMLitem item = items.Get_item(i);
        s.itemLayers[size_t(i)] = std::clamp(ToInt(item.Get_layer(), "layer"), 0, kDxfLayers - 1);
        s.itemOutputs[size_t(i)] = ToInt(item.Get_output(), "output") == 1;
    }
    const TXMLversions versions = root.Get_versions();
    const int promised = ToInt(versions.Get_count(), "count");
    const int count = std::clamp(promised, 0, versions.Count());
    for (int i = 0; i < count; ++i)
        s.versionNames.push_back(versions.Get_version(i).Get_name());
    s.activeRead = promised <= count;
    if (s.activeRead)
        s.active = ToInt(versions.Get_active(), "active");
    out = std::move(s);
}

void Apply(DxfSettingsDocument& doc, const DxfSettings& v)
{
    const TXMLbnvk_dxf root = Getbnvk_dxf(doc);
    root.Set_filepath(BlankControlCharacters(v.filepath));
    const TXMLlayers layers = root.Get_layers();
    for (int i = 0; i < kDxfLayers; ++i) {
        const TXMLlayer layer = layers.Get_layer(i);
        layer.Set_name(BlankControlCharacters(v.layerNames[size_t(i)]));
        layer.Set_color(IntToStr(std::clamp(v.layerColours[size_t(i)], 1, 7)));
    }
    const TXMLitems items = root.Get_items();
    for (int i = 0; i < kDxfItems; ++i) {
        const TXMLitem item = items.Get_item(i);
        item.Set_layer(IntToStr(std::clamp(v.itemLayers[size_t(i)], 0, kDxfLayers - 1)));
        item.Set_output(v.itemOutputs[size_t(i)] ? "1" : "0");
    }
    root.Get_versions().Set_active(IntToStr(v.active));
}

bool Fail(std::string* error, const std::exception& e)
{
    if (error)
        *error = e.what();
    return false;
}

bool TemplateOf(DxfSettingsDocument& doc, int index, int which, std::string& text)
{
    if (which < 1 || which > 3)
        return false;
    const TXMLversion v = Getbnvk_dxf(doc).Get_versions().Get_version(index);
    text = which == 1 ? v.Get_h1() : which == 2 ? v.Get_h2() : v.Get_h3();
    return true;
}

}  // namespace

int TXMLDxfNodeCollection::Count() const
{
    pugi::xml_node list = Node();
    int n = 0;
    for (pugi::xml_node c = list.child(itemTag_); c; c = c.next_sibling(itemTag_))
        ++n;
    return n;
}

pugi::xml_node TXMLDxfNodeCollection::ItemNode(int index) const
{
    pugi::xml_node list = Node();
    if (index >= 0) {
        int n = 0;
        for (pugi::xml_node c = list.child(itemTag_); c; c = c.next_sibling(itemTag_))
            if (n++ == index)
                return c;
    }
    throw DxfSettingsError(std::string("no ") + itemTag_ + " " + IntToStr(index));
}

pugi::xml_node TXMLDxfNodeCollection::AddItem() const
{
    pugi::xml_node list = Node();
    return list.append_child(itemTag_);
}

pugi::xml_node TXMLDxfNodeCollection::InsertItem(int index) const
{
    pugi::xml_node list = Node();
    int n = 0;
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
        if (n++ == index)
            return list.insert_child_before(itemTag_, c);
    if (index == n)
        return list.append_child(itemTag_);
    throw DxfSettingsError("insert position out of range");
}

void DxfSettingsDocument::LoadFile(const std::string& path)
{
    LoadText(ReadWholeFile(path));
}

void DxfSettingsDocument::LoadText(std::string_view xml)
{
    const XmlReadResult r = tree_.Parse(xml);
    if (!r)
        throw DxfSettingsError(TextRef(kTextNotThisKindOfFile));
}

std::string DxfSettingsDocument::SaveText() const
{
    return tree_.Write();
}

void DxfSettingsDocument::SaveFile(const std::string& path) const
{
    std::string error;
    if (!WriteFileReplacing(path, SaveText(), &error))
        throw DxfSettingsError(error);
}

TXMLbnvk_dxf Getbnvk_dxf(DxfSettingsDocument& doc)
{
    pugi::xml_node root = doc.Document().document_element();
    if (!root)
        root = doc.Document().append_child("bnvk_dxf");
    if (std::string_view(root.name()) != "bnvk_dxf")
        throw DxfSettingsError(TextRef(kTextNotThisKindOfFile));
    return TXMLbnvk_dxf(root);
}

bool ReadDxfSettingsText(std::string_view xml, DxfSettings& out, std::string* error)
{
    try {
        DxfSettingsDocument doc;
        doc.LoadText(xml);
        Fill(doc, out);
        return true;
    } catch (const std::exception& e) {
        return Fail(error, e);
    }
}

bool ReadDxfSettings(const std::string& path, DxfSettings& out, std::string* error)
{
    try {
        return ReadDxfSettingsText(ReadWholeFile(path), out, error);
    } catch (const std::exception& e) {
        return Fail(error, e);
    }
}

bool StoreDxfSettingsText(std::string_view xml, const DxfSettings& values, std::string& result, std::string* error)
{
    try {
        DxfSettingsDocument doc;
        doc.LoadText(xml);
        Apply(doc, values);
        result = doc.SaveText();
        // Text after the root element is not part of the tree: a final line break comes back here.
        if (!xml.empty() && xml.back() == '\n' && (result.empty() || result.back() != '\n'))
            result += '\n';
        return true;
    } catch (const std::exception& e) {
        return Fail(error, e);
    }
}

bool StoreDxfSettings(const std::string& sourcePath, const std::string& targetPath, const DxfSettings& values,
                      std::string* error)
{
    try {
        std::string text;
        if (!StoreDxfSettingsText(ReadWholeFile(sourcePath), values, text, error))
            return false;
        std::string writeError;
        if (!WriteFileReplacing(targetPath, text, &writeError))
            throw DxfSettingsError(writeError);
        return true;
    } catch (const std::exception& e) {
        return Fail(error, e);
    }
}

bool ReadDxfTemplateText(std::string_view xml, int index, int which, std::string& text)
{
    try {
        DxfSettingsDocument doc;
        doc.LoadText(xml);
        return TemplateOf(doc, index, which, text);
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadDxfTemplate(const std::string& path, int index, int which, std::string& text)
{
    try {
        return ReadDxfTemplateText(ReadWholeFile(path), index, which, text);
    } catch (const std::exception&) {
        return false;
    }
}

std::string BlankControlCharacters(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return s;
}
