#include "projectfiles/bnvkbinding.h"

#include <cstring>

TXMLbnvk_root Getbnvk_root(XMLDocument& document)
{
    pugi::xml_document& dom = document.Dom();
    pugi::xml_node root = dom.document_element();
    if (!root)
        return TXMLbnvk_root(dom.append_child("bnvk_root"));
    if (std::strcmp(root.name(), "bnvk_root") != 0)
        return TXMLbnvk_root();
    return TXMLbnvk_root(root);
}
