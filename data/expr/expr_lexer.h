// Tokens of the xBase expression language (see expr.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/util/status.h"

namespace zv {

enum class TokKind {
    kEnd, kIdent, kNumber, kString, kLParen, kRParen, kComma, kArrow,
    kPlus, kMinus, kStar, kSlash, kPercent, kPower,
    kEq, kEqEq, kNe, kLt, kGt, kLe, kGe, kDollar,
    kAnd, kOr, kNot, kTrue, kFalse,
};

struct Token {
    TokKind kind = TokKind::kEnd;
    std::string text;   // identifier (upper-case), number text or string body
    size_t pos = 0;     // 1-based position in the source
};

// Splits `source` into tokens ending with kEnd. InvalidArgument naming the
// position for an unterminated string or a character that starts no token.
Status TokenizeExpression(std::string_view source, std::vector<Token>* out);

}  // namespace zv
