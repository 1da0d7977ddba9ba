// The time pane's interfaces, shared by the control library (which implements them) and the
// add-in library (which hosts the control in a task pane and binds to them at build time):
// the default dual interface _ctlTimePane with its ten properties, in interface order, and the
// event interface __ctlTimePane. Only plain values cross: texts, a number and yes/no values;
// the four events carry no arguments.
#pragma once

#include <string>

#include "platform/Events.h"
#include "platform/Variant.h"

namespace Panoril {

inline constexpr const char* ProgId_ctlTimePane = "Panoril.ctlTimePane";
// The type library "Panoril", the class and its two interfaces.
inline constexpr const char* LIBID_Panoril = "{3B5E0C71-8D2A-4F6B-9E14-5A7C2D9F0B01}";
inline constexpr const char* CLSID_ctlTimePane = "{3B5E0C71-8D2A-4F6B-9E14-5A7C2D9F0B02}";
inline constexpr const char* IID__ctlTimePane = "{3B5E0C71-8D2A-4F6B-9E14-5A7C2D9F0B03}";
inline constexpr const char* DIID___ctlTimePane = "{3B5E0C71-8D2A-4F6B-9E14-5A7C2D9F0B04}";

// The source interface: the pane asks for a new project, activity, employee or rate (dispatch
// ids 1 to 4), raised when the user chooses the last row of that list, its add row.
class __ctlTimePane {
 public:
  virtual ~__ctlTimePane() = default;
  platform::Event<> AddNewProject;
  platform::Event<> AddNewActivity;
  platform::Event<> AddNewEmployee;
  platform::Event<> AddNewRate;
};

// The default interface. The id properties read back the names shown (for the first two rate
// rows the fixed texts "<By Project>" and "<Fixed Amount>"); writing one refills its list and
// chooses the row whose reference id equals the text. No member raises.
class _ctlTimePane : public platform::IDispatch, public __ctlTimePane {
 public:
  virtual std::string ProjectID() = 0;
  virtual void SetProjectID(const std::string& value) = 0;
  virtual std::string ActivityID() = 0;
  virtual void SetActivityID(const std::string& value) = 0;
  virtual std::string EmployeeID() = 0;
  virtual void SetEmployeeID(const std::string& value) = 0;
  virtual std::string RateID() = 0;
  virtual void SetRateID(const std::string& value) = 0;
  // 0 for an empty field; NaN for a text that is not a number in the user's locale.
  virtual double Amount() = 0;
  virtual void SetAmount(double value) = 0;
  virtual bool Billable() = 0;
  virtual void SetBillable(bool value) = 0;
  // True while the list stands on its add row; writing them changes nothing.
  virtual bool IsNewProject() = 0;
  virtual void SetIsNewProject(bool value) = 0;
  virtual bool IsNewActivity() = 0;
  virtual void SetIsNewActivity(bool value) = 0;
  virtual bool IsNewEmployee() = 0;
  virtual void SetIsNewEmployee(bool value) = 0;
  virtual bool IsNewRate() = 0;
  virtual void SetIsNewRate(bool value) = 0;
};

}  // namespace Panoril
