/*
 * Checks the typed access to a project's XML tree. A test parses a short text, takes the root
 * object and goes down through its getters; the objects work on the document they came from, so
 * what a setter changes shows when that document is saved. Getters can change it too: reading a
 * missing value may add it.
 */
#include "projectfiles/bnvkbinding.h"

#include <gtest/gtest.h>

namespace {

XMLDocument Parsed(const std::string& text)
{
    XMLDocument doc;
    doc.LoadFromBytes(text);
    return doc;
}

TEST(Binding, RootOfAnotherNameFailsOnFirstAccess)
{
    XMLDocument doc = Parsed("<other/>");
    TXMLbnvk_root root = Getbnvk_root(doc);
    EXPECT_THROW(root.Get_version(), XmlBindingError);
    EXPECT_THROW(root.Get_job(), XmlBindingError);

    XMLDocument empty;
    Getbnvk_root(empty).Set_version("1.3");
    EXPECT_EQ(empty.SaveToString(), "<bnvk_root><version>1.3</version></bnvk_root>\n");
}

TEST(Binding, MissingAndEmptyValues)
{
    XMLDocument doc = Parsed("<bnvk_root><author></author><version></version>"
                             "<job><data><tab_sheets/></data></job></bnvk_root>");
    TXMLbnvk_root root = Getbnvk_root(doc);
    EXPECT_FALSE(root.Get_author().has_value());  // variant: empty is null
    EXPECT_EQ(VariantToText(root.Get_author()), "");
    EXPECT_EQ(root.Get_version(), "");            // text: empty is empty
    EXPECT_EQ(root.Get_job().Get_data().Get_tab_sheets().Get_count(), "");
    EXPECT_FALSE(root.Get_company().has_value()); // missing: appended, then null
    root.Get_job().Set_measure("1");
    root.Get_job().Set_measure("2");              // replaced, not added
    // The two reads of missing values have left their mark: count="" on the sheet list and
    // <company/> at the end of the root.
    EXPECT_EQ(doc.SaveToString(),
              "<bnvk_root><author/><version/><job><data><tab_sheets count=\"\"/></data>"
              "<measure>2</measure></job><company/></bnvk_root>\n");
}

TEST(Binding, ListItemsByPosition)
{
    XMLDocument doc = Parsed("<bnvk_root><job><data><diagrams><offcuts count=\"9\"><o><tnb>1</tnb></o>"
                             "<x/><o><tnb>2</tnb></o></offcuts></diagrams></data></job></bnvk_root>");
    TXMLoffcutsType list = Getbnvk_root(doc).Get_job().Get_data().Get_diagrams().Get_offcuts();
    EXPECT_EQ(list.Get_count(), "9");             // trusted as written, never derived
    // <x/> is not counted, so index 1 is the <o> behind it.
    EXPECT_EQ(list.ItemCount(), 2);
    EXPECT_EQ(list.Get_o(1).Get_tnb(), "2");
    EXPECT_THROW(list.Get_o(2), XmlBindingError);
    EXPECT_THROW(list.Get_o(-1), XmlBindingError);
    list.Add().Set_tnb("3");
    EXPECT_EQ(list.Get_o(2).Get_tnb(), "3");      // the new item's index is the old count
    list.Insert(1).Set_tnb("0");                  // child position 1, before <x/>
    // The items now read 1, 0, 2, 3: what was index 1 is index 2, so an index kept across an
    // insert points elsewhere.
    EXPECT_EQ(list.Get_o(1).Get_tnb(), "0");
    EXPECT_EQ(list.ItemCount(), 4);
}

} // namespace
