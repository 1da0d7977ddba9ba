// jet DATABASE SQL: a statement run on a Jet database of the sandbox through the Jet stand-in,
// as a user would run it in Access (scripts prepare report definitions this way);
// dump jet DATABASE SQL prints the rows of a query, as Access's datasheet shows them.
#include <string>
#include <vector>

#include "host/Commands.h"
#include "platform/Ado.h"
#include "platform/Com.h"
#include "sim/windows/Sandbox.h"

namespace host {

namespace {

using Args = const std::vector<std::string>&;

platform::ado::ConnectionPtr Open(const std::string& database) {
  auto cn = platform::CreateObjectAs<platform::ado::Connection>("ADODB.Connection");
  cn->Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + database + ";");
  return cn;
}

// The rows of a query: the field names, then one line per row, values joined by "|" (Null
// as an empty value).
void DumpQuery(const platform::ado::ConnectionPtr& cn, const std::string& sql) {
  auto rs = cn->Execute(sql);
  std::string names;
  for (int32_t i = 0; i < rs->Fields()->Count(); ++i) names += (i ? "|" : "") + rs->Fields()->Item(i)->Name();
  sim::Sandbox::Transcript("  " + names);
  for (; !rs->Eof(); rs->MoveNext()) {
    std::string row;
    for (int32_t i = 0; i < rs->Fields()->Count(); ++i) {
      const platform::Variant v = rs->Fields()->Item(i)->Value();
      row += (i ? "|" : "") + (v.IsNull() ? std::string() : v.CStr());
    }
    sim::Sandbox::Transcript("  " + row);
  }
  rs->Close();
}

}  // namespace

void AddJetCommands(CommandTable& t) {
  t.Add({"jet", 2, 2, "jet DATABASE SQL (a Jet SQL statement on a .mdb of the sandbox)", [](Runner&, Args a) {
           auto cn = Open(a[0]);
           try {
             cn->Execute(a[1]);
           } catch (...) {
             cn->Close();
             throw;
           }
           cn->Close();
         }});
  t.Add({"dump jet", 2, 2, "dump jet DATABASE SQL (the rows of a query on a .mdb of the sandbox)", [](Runner&, Args a) {
           auto cn = Open(a[0]);
           sim::Sandbox::Transcript("[jet " + a[1] + "]");
           try {
             DumpQuery(cn, a[1]);
           } catch (...) {
             cn->Close();
             throw;
           }
           cn->Close();
         }});
}

}  // namespace host
