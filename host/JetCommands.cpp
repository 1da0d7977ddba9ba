// jet DATABASE SQL: a statement run on a Jet database of the sandbox through the Jet stand-in,
// as a user would run it in Access (scripts prepare report definitions this way).
#include <string>
#include <vector>

#include "host/Commands.h"
#include "platform/Ado.h"
#include "platform/Com.h"

namespace host {

void AddJetCommands(CommandTable& t) {
  t.Add({"jet", 2, 2, "jet DATABASE SQL (a Jet SQL statement on a .mdb of the sandbox)",
         [](Runner&, const std::vector<std::string>& a) {
           auto cn = platform::CreateObjectAs<platform::ado::Connection>("ADODB.Connection");
           cn->Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + a[0] + ";");
           try {
             cn->Execute(a[1]);
           } catch (...) {
             cn->Close();
             throw;
           }
           cn->Close();
         }});
}

}  // namespace host
