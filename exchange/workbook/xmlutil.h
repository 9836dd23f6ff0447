// Small helpers for the XML of the workbook formats: names compared without
// their namespace prefix (writers choose the prefixes freely).
#pragma once

#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <string_view>

#include "exchange/workbook/workbook.h"

namespace workbook {

inline std::string_view LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

inline bool Is(const pugi::xml_node& node, std::string_view local)
{
    return node.type() == pugi::node_element && LocalName(node.name()) == local;
}

inline pugi::xml_node Child(const pugi::xml_node& node, std::string_view local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (Is(c, local))
            return c;
    return {};
}

// An attribute by its local name; `prefixed` asks for one with a prefix
// (r:id beside a plain id).
inline pugi::xml_attribute Attr(const pugi::xml_node& node, std::string_view local, bool prefixed = false)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const bool hasPrefix = std::strchr(a.name(), ':') != nullptr;
        if (LocalName(a.name()) == local && (!prefixed || hasPrefix))
            return a;
    }
    return {};
}

inline void ParseXml(pugi::xml_document& doc, const std::string& text, const std::string& part)
{
    // Whitespace-only text matters in cell texts (a cell holding one blank).
    const pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r)
        throw Error(ErrorKind::Damaged, "The workbook part " + part + " is not well-formed XML.");
}

// Counts the cells of a whole workbook against the limit.
class CellBudget {
public:
    explicit CellBudget(int64_t limit) : left_(limit) {}
    void Take(int64_t n = 1)
    {
        left_ -= n;
        if (left_ < 0)
            throw Error(ErrorKind::TooLarge, "The workbook holds too many cells.");
    }

private:
    int64_t left_;
};

}  // namespace workbook
