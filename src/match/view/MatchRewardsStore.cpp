/*
 * Folds the claimables and progress notices of a match update into the locally stored lists. Both
 * kinds go the same way: read the stored list, or start with an empty one, merge the converted
 * socket entries by id and write the whole list back. A kind that is absent or empty causes no
 * write.
 */
#include "match/view/MatchRewardsStore.h"

#include "foundation/storage/LocalDBUser.h"

#include <algorithm>

namespace match {

namespace Api = Tavrin::Network::Api;
namespace GameSockets = Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets;
using UserQ = foundation::LocalDB::Queries::User;

namespace {

// Adds the entries whose id is not stored yet; a stored one is replaced by the match's copy.
template <class Stored, class Incoming, class Convert>
std::vector<Stored> MergeById(std::vector<Stored> stored, const std::vector<Incoming>& incoming, Convert convert) {
    // Stored order is kept and new ids go to the end: stored 1, 2 with incoming 2, 3 gives 1, the
    // incoming 2, then 3.
    for (const Incoming& in : incoming) {
        auto it = std::find_if(stored.begin(), stored.end(), [&](const Stored& s) { return s.id == in.id; });
        if (it != stored.end()) {
            *it = convert(in);
        } else {
            // Later entries search this one too, so an id repeated within the incoming list ends
            // as one entry holding its last copy.
            stored.push_back(convert(in));
        }
    }
    return stored;
}

} // namespace

void StoreMatchRewards(const GameSockets::Updates& updates) {
    if (updates.claimables && !updates.claimables->empty()) {
        // Stored whole: merging by key would fold two coin rewards into one.
        UserQ::UpdateClaimables(MergeById(UserQ::GetClaimables().value_or(std::vector<Api::UserClaimables>{}),
                                          *updates.claimables,
                                          [](const GameSockets::UserClaimables& c) {
                                              // The converted entry replaces a stored one whole,
                                              // so a field left out here would lose its stored
                                              // value on a merge.
                                              Api::UserClaimables out;
                                              out.id = c.id;
                                              out.userId = c.userId;
                                              out.itemCategoryKey = c.itemCategoryKey;
                                              out.itemKey = c.itemKey;
                                              out.key = c.key;
                                              out.amount = c.amount;
                                              out.createdAt = c.createdAt;
                                              out.updatedAt = c.updatedAt;
                                              return out;
                                          }),
                                true);
    }
    if (updates.progressNotifs && !updates.progressNotifs->empty()) {
        // A notice with a known id replaces the stored range and does not extend it: 2 to 5
        // followed by 5 to 8 leaves 5 to 8.
        UserQ::UpdateProgressNotifs(MergeById(UserQ::GetProgressNotifs().value_or(std::vector<Api::UserProgressNotif>{}),
                                              *updates.progressNotifs, [](const GameSockets::ProgressNotifUpdate& n) {
                                                  Api::UserProgressNotif out;
                                                  out.id = n.id;
                                                  out.userId = n.userId;
                                                  out.type = n.type;
                                                  out.item = n.item;
                                                  out.from = n.from;
                                                  out.to = n.to;
                                                  return out;
                                              }));
    }
}

} // namespace match
