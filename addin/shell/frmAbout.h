// The About box: product name and version, the copyright notice, the legal warning, a link to
// the maker's web site, and "System Info ...", which puts a plain-text report on the
// installation into a new mail to the maker's support and shows it. Each showing makes the
// window afresh; closing it destroys it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/Ui.h"

class frmAbout {
 public:
  // Per-machine settings under the product key: the web-site address that the link shows and
  // opens (only an http or https address is opened) and the support mail address ("mailto:"
  // and one address; the technical-information mail goes to it).
  static constexpr const char* WebSiteSetting = "WebSite";
  static constexpr const char* SupportMailSetting = "SupportMail";

  frmAbout();
  frmAbout(const frmAbout&) = delete;
  frmAbout& operator=(const frmAbout&) = delete;

  std::shared_ptr<platform::ui::Form> Form() const { return form_; }
  // Shows the box modally, without owner; returns when it is closed.
  void Show();

  // ---- Event handlers ----
  void Form_Load();
  void cmbOk_Click();
  void lblURL_Click();
  void cmbSystem_Click();

 private:
  // The technical-information text: Outlook, Windows, the product, its files, the data file,
  // the data folders and the head of the error log; every line ends in CR LF.
  std::string TechnicalInformation();

  std::shared_ptr<platform::ui::Form> form_;
  std::vector<platform::Connection> events_;
};
