/*
 * Parses JSON text into a tree of Json nodes by recursive descent. ParseJson runs a Reader, whose
 * Value picks a method by the first character and is called again by Members and Items for nested
 * values. They share the position at_, which only moves forward, and a failure returns false up
 * through the calls with its message in error.
 */
#include "support/Json.h"

#include <cstdlib>

namespace {
class Reader {
public:
    explicit Reader(const std::string& text) : s_(text) {}

    bool Document(Json* out) {
        if (!Value(out, 0)) return false;
        Blank();
        return at_ == s_.size() || Fail("text after the value");
    }
    std::string error;

private:
    bool Value(Json* out, int depth) {
        // Bounds the recursion, and so the stack: the outermost value has depth 0, and one at
        // depth 65 is refused.
        if (depth > 64) return Fail("nested too deeply");
        Blank();
        if (at_ >= s_.size()) return Fail("the text ends early");
        const char c = s_[at_];
        if (c == '{') return Members(out, depth);
        if (c == '[') return Items(out, depth);
        if (c == '"') {
            out->kind = Json::String;
            return Text(&out->text);
        }
        if (Word("true") || Word("false")) {
            out->kind = Json::Bool;
            // Word has already moved at_, so the first character kept in c tells true from false.
            out->boolean = c == 't';
            return true;
        }
        // A fresh node is Null by default, so nothing needs setting.
        if (Word("null")) return true;
        char* end = nullptr;
        // strtod sets end to the first byte it did not use; an end equal to the start means there
        // was no number.
        out->number = strtod(s_.c_str() + at_, &end);
        if (end == s_.c_str() + at_) return Fail("not a value");
        out->kind = Json::Number;
        at_ = static_cast<size_t>(end - s_.c_str());
        return true;
    }

    bool Members(Json* out, int depth) {
        out->kind = Json::Object;
        ++at_;
        if (Next('}')) return true;
        // A comma must be followed by another member, so {"a":1,} fails on the missing name.
        do {
            Blank();
            std::string key;
            if (at_ >= s_.size() || s_[at_] != '"' || !Text(&key)) return Fail("a member without a name");
            if (!Next(':')) return Fail("no colon after a name");
            if (!Value(&out->fields[key], depth + 1)) return false;
        } while (Next(','));
        return Next('}') || Fail("an object that does not close");
    }

    bool Items(Json* out, int depth) {
        out->kind = Json::Array;
        ++at_;
        if (Next(']')) return true;
        do {
            out->items.emplace_back();
            // Nested arrays grow their own items, so the pointer to this last element holds during
            // the call.
            if (!Value(&out->items.back(), depth + 1)) return false;
        } while (Next(','));
        return Next(']') || Fail("an array that does not close");
    }

    // Escapes other than \" \\ \/ and \n are not needed by these tests.
    bool Text(std::string* out) {
        ++at_;
        while (at_ < s_.size() && s_[at_] != '"') {
            if (static_cast<unsigned char>(s_[at_]) < 0x20) return Fail("a control character in a string");
            if (s_[at_] == '\\') {
                if (++at_ >= s_.size()) break;
                const char e = s_[at_];
                if (e != '"' && e != '\\' && e != '/' && e != 'n') return Fail("an escape these tests do not read");
                *out += e == 'n' ? '\n' : e;
            } else {
                *out += s_[at_];
            }
            ++at_;
        }
        if (at_ >= s_.size()) return Fail("a string that does not close");
        ++at_;
        return true;
    }

    // at_ moves only on a full match, so a failed try leaves the text for the next one.
    bool Word(const char* word) {
        const std::string w(word);
        if (s_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }

    bool Next(char c) {
        Blank();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void Blank() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
    }

    bool Fail(const char* what) {
        // The innermost failure is reported first and kept: a bad escape in a name is not
        // overwritten by the more general message from Members.
        if (error.empty()) error = std::string(what) + " at byte " + std::to_string(at_);
        return false;
    }

    const std::string& s_;
    size_t at_ = 0;
};

// One shared null node that lives as long as the program, so chained lookups of missing keys keep
// giving null and the returned reference stays valid.
const Json& Missing() {
    static const Json none;
    return none;
}
}  // namespace

const Json& Json::operator[](const std::string& key) const {
    auto found = fields.find(key);
    return found == fields.end() ? Missing() : found->second;
}

const Json& Json::operator[](size_t index) const { return index < items.size() ? items[index] : Missing(); }

bool ParseJson(const std::string& text, Json* out, std::string* error) {
    Reader reader(text);
    *out = Json{};
    // A failure part way leaves what was read up to there in out.
    const bool ok = reader.Document(out);
    if (!ok && error) *error = reader.error;
    return ok;
}
