// Which revision last changed each element of a keyed list (a table's records, the tombstones), and
// the elements removed since, so that a colleague's phone holding an earlier revision can be sent
// only what changed. Pure data: the caller gives the revisions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

namespace okavix::wifi {

/** An element of a keyed list: its list (a table name) and its id. */
struct CleElement {
  std::string liste;
  std::string id;
  auto operator<=>(const CleElement&) const = default;
};

class HistoriqueRevisions {
 public:
  /** `octetsRetraitsMax`: what the removals kept may take; older ones are forgotten past it. */
  explicit HistoriqueRevisions(std::size_t octetsRetraitsMax) : octetsRetraitsMax_(octetsRetraitsMax) {}

  /** The element changed (or appeared) at `revision`. */
  void noterChangement(const CleElement& cle, std::uint64_t revision);

  /** The element left at `revision`. */
  void noterRetrait(const CleElement& cle, std::uint64_t revision);

  /** The revision that last changed the element, 0 when unknown (present since before any history). */
  std::uint64_t revisionDe(const CleElement& cle) const;

  /**
   * Can the changes after `revision` be told? Not when removals after it were forgotten to stay
   * within the bound.
   */
  bool connaitDepuis(std::uint64_t revision) const { return revision >= plancher_; }

  /** Each element removed after `revision` (and perhaps back since), once per key, oldest first. */
  void pourChaqueRetraitDepuis(std::uint64_t revision, const std::function<void(const CleElement&)>& action) const;

  /** Forgets every removal: from now on only changes after `revision` can be told. */
  void recommencer(std::uint64_t revision);

  /**
   * Bytes of the removals kept: what grows with time (bounded). The revision of each element present
   * grows with the registers themselves, like the records.
   */
  std::size_t octetsRetraits() const { return octetsRetraits_; }
  std::size_t retraitsRetenus() const { return retraits_.size(); }

 private:
  struct Retrait {
    CleElement cle;
    std::uint64_t revision = 0;
  };
  static std::size_t octetsDe(const CleElement& cle) { return cle.liste.size() + cle.id.size(); }

  std::size_t octetsRetraitsMax_;
  std::map<std::string, std::unordered_map<std::string, std::uint64_t>> revisions_;  // by list, then id
  std::deque<Retrait> retraits_;  // in revision order
  std::uint64_t plancher_ = 0;    // the earliest revision the changes can be told from
  std::size_t octetsRetraits_ = 0;
};

}  // namespace okavix::wifi
