// A small JSON reader for tests that look into files the tool writes.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    bool Has(const std::string& key) const { return fields.count(key) != 0; }
    // A missing field or item reads as null.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](size_t index) const;
    size_t Size() const { return kind == Array ? items.size() : fields.size(); }
    int Int() const { return static_cast<int>(number); }
};

// False, with *error saying where, for text that is not one JSON value.
bool ParseJson(const std::string& text, Json* out, std::string* error = nullptr);
