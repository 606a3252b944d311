// routelistings.h -- the threat analysis written into the debug text file: each side's flag, bomb,
// unknown-unmoved and mobile threats, the other side's interceptions of them and the routes they were
// marked on. Each listing is for one side a (1 AI, 2 opponent), starts with its heading and ends with
// an empty line; nothing is written while the debug text file is closed.
#pragma once

void WriteFlagThreats(int a);
void WriteFlagProtection(int a);
void WriteFlagProtectionRoutes(int a);
void WriteFlagThreatRoutes(int a);
void WriteBombThreats(int a);
void WriteBombProtection(int a);
void WriteBombProtectionRoutes(int a);
void WriteBombThreatRoutes(int a);
void WriteMobileThreatRoutes(int a);
void WriteUUThreatRoutes(int a);

// WriteSideRouteListings writes the ten listings of side s's threats and the other side's answers,
// in their fixed order. The analysis calls it for side 1, then side 2.
void WriteSideRouteListings(int s);
