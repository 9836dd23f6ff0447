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

void XmlNodeRef::SetText(const char* name, std::string_view value)
{
    const std::string clean = CleanXmlText(value);
    ChildElement(name).text().set(clean.c_str());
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
    const std::string clean = CleanXmlText(value);
    Attribute(name).set_value(clean.c_str());
}

void XmlNodeRef::SetAttrVariant(const char* name, const Variant& value)
{
    SetAttrText(name, VariantToText(value));
}
