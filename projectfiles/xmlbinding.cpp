#include "projectfiles/xmlbinding.h"

std::string VariantToText(const Variant& value)
{
    return value ? *value : std::string();
}

pugi::xml_node XmlNodeRef::Node() const
{
    if (!node_)
        throw XmlBindingError("the document element is not the one this binding reads");
    return node_;
}

pugi::xml_node XmlNodeRef::ChildElement(const char* name) const
{
    pugi::xml_node n = Node();
    pugi::xml_node c = n.child(name);
    return c ? c : n.append_child(name);
}

pugi::xml_attribute XmlNodeRef::Attribute(const char* name) const
{
    pugi::xml_node n = Node();
    pugi::xml_attribute a = n.attribute(name);
    return a ? a : n.append_attribute(name);
}

std::string XmlNodeRef::GetText(const char* name) const
{
    return ChildElement(name).child_value();
}

namespace {

// Plain printable ASCII needs no cleaning: the common case, kept free of copies.
bool IsPlainAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    return true;
}

} // namespace

void XmlNodeRef::SetText(const char* name, std::string_view value)
{
    pugi::xml_text text = ChildElement(name).text();
    if (IsPlainAscii(value)) {
        text.set(value.data(), value.size());
        return;
    }
    const std::string clean = CleanXmlText(value);
    text.set(clean.data(), clean.size());
}

Variant XmlNodeRef::GetVariant(const char* name) const
{
    std::string text = GetText(name);
    if (text.empty())
        return std::nullopt;
    return text;
}

void XmlNodeRef::SetVariant(const char* name, const Variant& value)
{
    SetText(name, VariantToText(value));
}

std::string XmlNodeRef::GetAttrText(const char* name) const
{
    return Attribute(name).value();
}

Variant XmlNodeRef::GetAttrVariant(const char* name) const
{
    std::string text = GetAttrText(name);
    if (text.empty())
        return std::nullopt;
    return text;
}

void XmlNodeRef::SetAttrText(const char* name, std::string_view value)
{
    pugi::xml_attribute attr = Attribute(name);
    if (IsPlainAscii(value)) {
        attr.set_value(value.data(), value.size());
        return;
    }
    const std::string clean = CleanXmlText(value);
    attr.set_value(clean.data(), clean.size());
}

void XmlNodeRef::SetAttrVariant(const char* name, const Variant& value)
{
    SetAttrText(name, VariantToText(value));
}
