/*
 * Keeps the revision that last touched each id of each list, and a byte-bounded queue of removals.
 * Trimming that queue raises a floor below which differences can no longer be told, and
 * recommencer raises it at once.
 */
#include "wifi/etat/historique_revisions.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace okavix::wifi {

void HistoriqueRevisions::noterChangement(const CleElement& cle, std::uint64_t revision) {
  auto& liste = revisions_[cle.liste];
  liste.insert_or_assign(cle.id, revision);
}

void HistoriqueRevisions::noterRetrait(const CleElement& cle, std::uint64_t revision) {
  if (const auto liste = revisions_.find(cle.liste); liste != revisions_.end()) liste->second.erase(cle.id);
  retraits_.push_back({cle, revision});
  octetsRetraits_ += octetsDe(cle) + sizeof(Retrait);
  // Past the bound the oldest removals go, and with them the revisions changes can be told from.
  while (octetsRetraits_ > octetsRetraitsMax_ && !retraits_.empty()) {
    const Retrait& ancien = retraits_.front();
    // Example: removals are kept at revisions 3 and 5, and dropping the one at 3 sets the floor to
    // 3. A phone at revision 2 then gets everything, while one at 3 still learns of the removal at
    // 5.
    plancher_ = std::max(plancher_, ancien.revision);
    octetsRetraits_ -= octetsDe(ancien.cle) + sizeof(Retrait);
    retraits_.pop_front();
  }
}

std::uint64_t HistoriqueRevisions::revisionDe(const CleElement& cle) const {
  const auto liste = revisions_.find(cle.liste);
  if (liste == revisions_.end()) return 0;
  const auto it = liste->second.find(cle.id);
  return it == liste->second.end() ? 0 : it->second;
}

void HistoriqueRevisions::pourChaqueRetraitDepuis(std::uint64_t revision,
                                                  const std::function<void(const CleElement&)>& action) const {
  std::vector<const CleElement*> recents;
  // The backward walk stops at the first removal not after `revision`, which relies on the queue's
  // revision order. Reversing the result then reports a key removed twice only once, at its oldest
  // removal.
  for (auto it = retraits_.rbegin(); it != retraits_.rend() && it->revision > revision; ++it) recents.push_back(&it->cle);
  std::set<CleElement> vus;
  for (auto it = recents.rbegin(); it != recents.rend(); ++it) {
    if (vus.insert(**it).second) action(**it);
  }
}

void HistoriqueRevisions::recommencer(std::uint64_t revision) {
  retraits_.clear();
  octetsRetraits_ = 0;
  plancher_ = std::max(plancher_, revision);
}

}  // namespace okavix::wifi
