#pragma once
#include <QString>

// The identities under which the module finds its server: the COM class id and ProgID, and the
// .NET class id and name of the other kind of connection, all served by this library.
inline constexpr char AppServerClassID[] = "{F0B7F8F7-2258-46DA-ABFE-EAEF130C2A00}";
inline constexpr char AppServerProgID[] = "VNmVolan.VNmVolanDmr";
inline constexpr char AppServerClassIDNet[] = "{0202E274-8848-44C9-A91B-899319CAD29B}";
inline constexpr char AppServerProgIDNet[] = "VNmVolanBD.VNmVolan";
inline constexpr char AppServerFactory[] = "VelkorCreateServer";

// Writes both identities to the class registry, served by the library at LibraryPath; Endpoint
// is the port of velkor-appserver for clients on other computers (empty: the default port).
void RegisterAppServer(const QString& LibraryPath, const QString& Endpoint = {});
void UnregisterAppServer();
// The file of the loaded server library.
QString AppServerLibraryPath();
