#include <gtest/gtest.h>
#include <cstdio>
#include "aimove.h"
#include "searchfixture.h"

TEST(ThreatColumnsScratch, Dump) {
    NewSearchBoard(gmClassic);
    ClearSearchState();
        PlaceAI(10, 10, rkFlag);
        PlaceAI(9, 10, rkBomb);
        PlaceAI(10, 9, rkBomb);
        PlaceAI(5, 9, rkMajor, 1);
        PlaceAI(1, 9, rkScout, 1);
        PlaceOpponent(5, 2, rkCaptain);
        PlaceOpponent(2, 3, rkSergeant);
        PlaceOpponent(1, 1, rkFlag, ksNone, 0).BelievedRank = 13;
    uint8_t q[4];
    GetAIMove(&q[0], &q[1], &q[2], &q[3]);
    for (int p = 1; p <= 1; ++p)
        for (int i = 1; i <= SearchState.MoveCounts[p]; ++i) {
            const TSearchMove& m = SearchState.MoveLists[p][i];
            std::printf("ply %d #%d %d,%d->%d,%d r%d t%d pred %d ft %d tt %d tv %d att %d net %d final %d ss %d cat %d fc %d dm %d\n", p, i, m.FromX, m.FromY, m.ToX, m.ToY,
                        m.SearchRank, m.TargetBelievedRank, m.PredictedResult, m.FromThreat, m.ToThreat, m.TargetValue,
                        m.Ratings[rcAtt], m.Net(), m.Final(), m.SearchStatus, m.SortCategory, m.FlagCaptureMark, m.DecisiveMark);
        }
}
