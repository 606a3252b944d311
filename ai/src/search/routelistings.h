// routelistings.h -- the threat analysis written into the debug text file: each side's flag, bomb,
// unknown-unmoved and mobile threats, the other side's interceptions of them and the routes they were
// marked on. Each listing is for one side a (1 AI, 2 opponent), starts with its heading and ends with
// an empty line; nothing is written while the debug text file is closed.
#pragma once

struct TKnowledgeContext;
struct TSearchContext;

void WriteFlagThreats(TSearchContext& ctx, int a);
void WriteFlagProtection(TSearchContext& ctx, int a);
void WriteFlagProtectionRoutes(TKnowledgeContext& ctx, int a);
void WriteFlagThreatRoutes(TKnowledgeContext& ctx, int a);
void WriteBombThreats(TSearchContext& ctx, int a);
void WriteBombProtection(TSearchContext& ctx, int a);
void WriteBombProtectionRoutes(TKnowledgeContext& ctx, int a);
void WriteBombThreatRoutes(TKnowledgeContext& ctx, int a);
void WriteMobileThreatRoutes(TKnowledgeContext& ctx, int a);
void WriteUUThreatRoutes(TKnowledgeContext& ctx, int a);

// WriteSideRouteListings writes the ten listings of side s's threats and the other side's answers,
// in their fixed order. The analysis calls it for side 1, then side 2.
void WriteSideRouteListings(TSearchContext& ctx, int s);
