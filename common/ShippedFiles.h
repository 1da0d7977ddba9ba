// The report files that the installation ships in the all-users data folder
// (...\Nordavex\Quorvel), shared by the add-in's first run and the setup program, which copy
// them to each user; what either reads there must never be written over.
#pragma once

namespace quorvel {

// The folders, relative to the all-users data folder, from which report files are copied: the
// first run's ("reports") and the setup program's report refresh ("reports\update").
inline constexpr const char* ReportsFolder = "reports";
inline constexpr const char* ReportsUpdateFolder = "reports\\update";
inline constexpr const char* ReportSourceFolders[] = {ReportsFolder, ReportsUpdateFolder};
// In each: the report databases, and every template of its "templates" folder.
inline constexpr const char* ReportDatabases[] = {"reports.mdb", "temp.mdb"};
inline constexpr const char* TemplatesFolder = "templates";
inline constexpr const char* TemplateExtension = ".xlt";

}  // namespace quorvel
