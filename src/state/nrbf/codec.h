#pragma once
// Our own reader and writer of the MS-NRBF binary object-graph stream, for the two save
// records only. No engine dependencies: the save tool and the fuzz target link just this.
//
// The writer lays the graph out as the original game's writer did: header, library record,
// the root's class record, then every referenced object after the record that refers to it,
// first referred first written; the values of the enumerations inline as nested records.
//
// The reader treats its input as untrusted: one pass over the records with a nesting cap,
// every length checked against the bytes left, every id and reference checked, shared objects
// bounded by an expansion budget. A bad file gives an Error with the reason and the offset.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "state/records.h"

namespace nrbf {

inline constexpr std::string_view kLibraryName =
    "MarrowindExpress, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct Error {
  std::string what;
  std::size_t offset = 0;  // byte offset in the input where the fault was found
  std::string message() const { return what + " (at byte " + std::to_string(offset) + ")"; }
};

template <typename T>
struct Decoded {
  std::variant<T, Error> v;
  bool ok() const { return v.index() == 0; }
  T& value() { return std::get<0>(v); }
  const Error& error() const { return std::get<1>(v); }
};

using AnyRecord = std::variant<PlayerDataSerializeable, PromoDataSrialized>;

using Bytes = std::span<const std::uint8_t>;

Decoded<PlayerDataSerializeable> decode_player(Bytes in);
Decoded<PromoDataSrialized> decode_promo(Bytes in);
// Either root kind, told from the root object's class.
Decoded<AnyRecord> decode_any(Bytes in);

// The reader keeps, per thread, its tables' capacity and the class definitions and member maps
// of earlier decodes (reused when the bytes match exactly). This drops the definitions and maps,
// and with tables_too the tables as well, so the next decode runs as the first of a process
// (benchmarks and tests).
void reset_reader_state(bool tables_too);

// Appends the encoded stream to out (cleared first).
void encode(const PlayerDataSerializeable& r, std::vector<std::uint8_t>& out,
            std::string_view library = kLibraryName);
void encode(const PromoDataSrialized& r, std::vector<std::uint8_t>& out,
            std::string_view library = kLibraryName);
std::vector<std::uint8_t> encode(const PlayerDataSerializeable& r, std::string_view library = kLibraryName);
std::vector<std::uint8_t> encode(const PromoDataSrialized& r, std::string_view library = kLibraryName);

}  // namespace nrbf
