#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/model/Serialization/JsonSource.h"

namespace EntityJson {

// JSON text that breaks the grammar: the reason and the byte offset where reading stopped.
class JsonSyntaxError : public std::runtime_error {
public:
    JsonSyntaxError(const std::string& reason, std::size_t offset);
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

// Reads JSON text token by token, without building a tree: one value with whitespace around it,
// numbers by the JSON grammar (a number beyond the double range is an error, one below it reads
// as 0), strings well-formed UTF-8 with their escapes resolved, no trailing commas. What it
// accepts and how it reads it is what the JSON library's parser does, except that the parser
// stops at a NUL byte and this reader takes it for text after the value. Never reads the locale.
//
// Every read raises JsonSyntaxError when the text does not hold what is asked for.
class JsonTextReader {
public:
    explicit JsonTextReader(std::string_view text) : text_(text) {}

    std::size_t position() const { return pos_; }
    void SkipWhitespace() {
        // Most tokens follow one another directly.
        if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ') {
            return;
        }
        SkipWhitespaceRun();
    }
    // True when only whitespace is left.
    bool AtEnd();
    // Fails unless only whitespace is left.
    void ExpectEnd();

    // The kind of the value that starts here; fails where no value starts.
    JsonKind Peek();
    void ReadNull();
    bool ReadBool();
    JsonNumber ReadNumber();
    std::string ReadString();
    // Reads and checks the value that starts here, whatever it is, nested values included.
    void SkipValue();

    // Object members: after BeginObject, each NextMember reads the next name and its ':' and
    // leaves the reader at the member's value; false at the closing brace. `first` is the
    // caller's state for that object, true to start with.
    void BeginObject() { Expect('{'); }
    [[nodiscard]] bool NextMember(bool& first, std::string& name);
    // Array elements, the same way.
    void BeginArray() { Expect('['); }
    [[nodiscard]] bool NextElement(bool& first);

    // The value that starts here, for error texts; reads nothing.
    std::string DescribeNext();

    // Fails unless the whole text is one well-formed JSON value.
    static void Validate(std::string_view text);

private:
    [[noreturn]] void Fail(const std::string& reason) const;
    void Expect(char c);
    void ExpectWord(std::string_view word);
    void SkipWhitespaceRun();
    void ReadStringInto(std::string& out);
    // Reads and checks a string, its text going to out unless that is null.
    void ScanString(std::string* out);

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A JSON value in text, read where the reader stands.
class JsonTextSource {
public:
    explicit JsonTextSource(JsonTextReader& reader) : reader_(&reader) {}

    JsonKind Kind() { return reader_->Peek(); }
    void GetNull() { reader_->ReadNull(); }
    bool GetBool() { return reader_->ReadBool(); }
    JsonNumber GetNumber() { return reader_->ReadNumber(); }
    std::string GetString() { return reader_->ReadString(); }

    template <class F>
    void Members(F&& f) {
        reader_->BeginObject();
        bool first = true;
        std::string name;
        while (reader_->NextMember(first, name)) {
            const std::size_t at = reader_->position();
            f(std::string_view(name), *this);
            if (reader_->position() == at) {
                reader_->SkipValue();
            }
        }
    }
    template <class F>
    void Elements(F&& f) {
        reader_->BeginArray();
        bool first = true;
        for (std::size_t i = 0; reader_->NextElement(first); ++i) {
            const std::size_t at = reader_->position();
            f(i, *this);
            if (reader_->position() == at) {
                reader_->SkipValue();
            }
        }
    }
    std::size_t SizeHint() const { return 0; }
    std::string Describe() { return reader_->DescribeNext(); }

private:
    JsonTextReader* reader_;
};

}  // namespace EntityJson
