// Window layouts: the design-time description of a form and its controls, read from XML
// (docs/ui-layouts.md describes the format). The custom forms' pages use the same control
// elements, so that their controls are built by the same code.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/Ui.h"

namespace sim::ui {

// A row of a list, a tab of a tab strip or a column of a list view, as designed.
struct LayoutItem {
  std::string text;
  std::string key;
  std::map<std::string, std::string> attributes;  // checked, data, width
};

struct ControlLayout {
  platform::ui::ControlKind kind = platform::ui::ControlKind::Label;
  std::string name;
  int16_t index = -1;  // member of a control array when >= 0
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  bool enabled = true;
  int16_t tabIndex = 0;  // given, or the order of appearance
  std::string tag;
  std::string toolTipText;
  bool fontBold = false;
  std::string caption;  // the caption, or the text of text and combo boxes
  // The kind's other attributes, checked at reading: enumerations as their position ("2"),
  // the rest as written.
  std::map<std::string, std::string> attributes;
  std::vector<LayoutItem> items;
  std::vector<ControlLayout> children;  // controls inside a frame or picture box
  std::string where;                    // "file:line" for messages

  std::string DisplayName() const;  // "cmdNav(2)" or "lblPrinting"
  std::optional<std::string> Attribute(const std::string& name) const;
  int32_t IntAttribute(const std::string& name, int32_t fallback) const;
  double DoubleAttribute(const std::string& name, double fallback) const;
  bool BoolAttribute(const std::string& name, bool fallback) const;
  std::optional<double> DateAttribute(const std::string& name) const;  // OLE date
  std::string TextAttribute(const std::string& name, const std::string& fallback = {}) const;
};

// A form's layout, or a user control's (userControl: no caption, frame or place; the size is
// the design size of the control).
struct FormLayout {
  std::string name;
  bool userControl = false;
  std::string caption;
  int32_t left = 0, top = 0;
  int32_t width = 0, height = 0;              // outer size
  int32_t clientWidth = 0, clientHeight = 0;  // client area
  int16_t startUpPosition = 0;  // 0 manual, 1 centre on the owner, 2 centre on the screen, 3 default
  bool controlBox = true;
  std::map<std::string, std::string> attributes;  // borderStyle, minButton, ... as written
  std::vector<ControlLayout> controls;
  std::string source;  // the file or name it was read from
};

// The frame of a window with a caption and a fixed dialog border, in twips at 15 twips per
// pixel: the outer size is the client area plus this.
constexpr int32_t kFrameWidth = 90;    // 3 pixels at each side
constexpr int32_t kFrameHeight = 390;  // caption of 20 pixels and 3 pixels at top and bottom

// Reads a form or user control layout. Raises std::invalid_argument naming the source and line of the first
// fault: XML that does not parse, an unknown element or attribute, a value of the wrong type,
// a name used twice outside a control array, an array member without index.
FormLayout ParseFormLayout(std::string_view xml, const std::string& source);

// Reads the control elements below a node (a form, or a custom form's page) of a document
// parsed from `xml` (for line numbers in messages). Raises as ParseFormLayout.
std::vector<ControlLayout> ParseControls(const pugi::xml_node& parent, const std::string& source,
                                         std::string_view xml);

// The element name of a kind ("label", "commandbutton", ...) and back.
std::string KindElement(platform::ui::ControlKind kind);
std::optional<platform::ui::ControlKind> KindFromElement(std::string_view element);

}  // namespace sim::ui
