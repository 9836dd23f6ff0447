// The document layer under the typed bindings: safe loading of outside XML
// and writing of well-formed UTF-8.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/limits.h"
#include "xmlbase/xmltree.h"

// Any failure of a document or a binding: unreadable or malformed file, a
// root of another name, an item index outside its list.
class XmlBindingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of an XML file as UTF-8 text ready for the parser. A file that
// declares windows-1250 or windows-1252 is decoded; one that declares nothing
// or UTF-8 must be valid UTF-8 (a byte-order mark is dropped). UTF-16/32 with a
// byte-order mark and ISO-8859-1 are left to the parser. Throws XmlBindingError
// for bytes that are none of these.
struct PreparedXml {
    std::string text;
    pugi::xml_encoding encoding = pugi::encoding_utf8;
};
PreparedXml PrepareXmlBytes(std::string_view bytes);

// The project file in the shared XML layer: line ends normalised, one node
// per line on write.
struct ProjectXml {
    using Error = XmlBindingError;
    static constexpr XmlFormat kFormat{false, XmlWriteStyle::Lines};
    static constexpr const char* kUnbound = "the document element is not the one this binding reads";
};

class XMLDocument {
public:
    // Parses a file's bytes. A document type declaration is refused: the
    // parser never expands a DTD or an entity.
    void LoadFromBytes(std::string_view bytes);
    void LoadFromFile(const std::string& path);
    // The same for the first part of a document, cut after a closing tag: the
    // elements still open at the cut are taken as closed there.
    void LoadHeadFromBytes(std::string_view bytes);
    // The document as UTF-8 without added whitespace; the declaration, when
    // there is one, names UTF-8.
    std::string SaveToString();

    pugi::xml_document& Dom() { return tree_.Dom(); }

private:
    void Load(std::string_view bytes, bool head);
    XmlTree tree_{ProjectXml::kFormat};
};

// The ceiling of a project file of any format (kMaxProjectFileBytes) is the
// largest file the entry limits allow the program to write: core/limits.h.

// The whole file, when it is a regular file of at most `maxBytes`.
bool ReadFileBytes(const std::string& path, std::string& bytes, uint64_t maxBytes = kMaxProjectFileBytes);
