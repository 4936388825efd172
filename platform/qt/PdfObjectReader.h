// Reading single objects of a finished PDF file without loading the file: the cross-reference
// tables (classic ones, with earlier updates through /Prev) are looked up in place, and an object
// is read from its offset. Enough syntax to take dictionaries and arrays apart; stream data is
// never read.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qdx::pdf {

// An indirect reference "N G R".
struct Ref {
    int number = 0;
    int generation = 0;
    bool operator<(const Ref& o) const { return number != o.number ? number < o.number : generation < o.generation; }
    bool operator==(const Ref& o) const = default;
};

// One entry of a dictionary: its key (without '/') and where its value lies in the text.
struct DictEntry {
    std::string key;
    std::size_t valueBegin = 0, valueEnd = 0;
};

// The entries of the dictionary that starts at text[pos] ("<<"); pos ends after its ">>".
// Raises Exception when the text is not a dictionary.
std::vector<DictEntry> ParseDict(const std::string& text, std::size_t& pos);
// The values of the array that starts at text[pos] ("["), each as its text; pos ends after "]".
std::vector<std::string> ParseArray(const std::string& text, std::size_t& pos);
// The value of key in the dictionary text (a whole "<< ... >>"), as its text; nothing when absent.
std::optional<std::string> DictValue(const std::string& dict, const std::string& key);
// A value's text as a reference; nothing when it is not one.
std::optional<Ref> AsRef(const std::string& value);
// The dictionary text without the entries of the given keys, and without its closing ">>", so
// that entries can be added before closing it again.
std::string DictWithout(const std::string& dict, const std::vector<std::string>& keys);
// The text of value with surrounding white space and comments removed.
std::string Trimmed(const std::string& value);

class ObjectReader {
public:
    // Opens file and reads its last cross-reference section and trailer. Raises EInOutError when
    // the file cannot be read and Exception when it does not end as a PDF with classic
    // cross-reference tables does.
    explicit ObjectReader(const std::string& file);

    std::uint64_t FileSize() const { return size_; }
    // Offset of the last cross-reference section (the new update's /Prev).
    std::uint64_t LastXref() const { return lastXref_; }
    // The newest trailer dictionary, as its text.
    const std::string& Trailer() const { return trailer_; }
    // The last bytes of the file, up to a few kilobytes.
    const std::string& Tail() const { return tail_; }

    // The object's text (a dictionary, array or other value; of a stream, its dictionary).
    // Raises Exception when the object is missing or unreadable.
    std::string Object(const Ref& ref);
    // value itself, or, when it is a reference, the object it names.
    std::string Resolve(const std::string& value);

private:
    struct Section {
        int first = 0;
        int count = 0;
        std::uint64_t entries = 0;  // offset of the first entry
    };
    std::string ReadAt(std::uint64_t offset, std::size_t length);
    std::uint64_t ReadSections(std::uint64_t xref, std::string* trailer);

    std::string file_;
    std::ifstream in_;
    std::uint64_t size_ = 0;
    std::uint64_t lastXref_ = 0;
    std::string trailer_;
    std::string tail_;
    std::vector<Section> sections_;  // newest first
};

}  // namespace qdx::pdf
