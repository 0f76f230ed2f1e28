// Compiled expression nodes (internal to data/expr). Each node has a fixed
// result type decided at compile time and evaluates without failing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/expr/expr.h"

namespace zv {

class ExprNode {
public:
    explicit ExprNode(ExprType t) : type(t) {}
    virtual ~ExprNode() = default;
    virtual void Eval(const RecordView& rec, ExprValue* out) = 0;
    // The field this node reads, when it is a plain field reference.
    virtual const DbfField* AsField() const { return nullptr; }
    // True with the value when the node is a constant number.
    virtual bool AsNumber(double* out) const { return false; }

    const ExprType type;
};

using NodePtr = std::unique_ptr<ExprNode>;

enum class BinOp {
    kAdd, kSub, kMul, kDiv, kMod, kPow,
    kEq, kEqEq, kNe, kLt, kGt, kLe, kGe, kContains,
    kAnd, kOr,
};

enum class Func {
    kDtos, kStr, kUpper, kLower, kLeft, kRight, kSubstr, kTrim, kLtrim, kAlltrim, kPadl,
    kPadr, kVal, kIif, kDeleted, kRecno, kEmpty, kLen, kInt, kAbs, kDtoc, kYear, kMonth, kDay,
};

NodePtr MakeLiteral(const ExprValue& v, std::string text_storage);
NodePtr MakeField(const DbfField& f);
NodePtr MakeNegate(NodePtr operand);
NodePtr MakeNot(NodePtr operand);
// REQUIRES: the operand types were checked by the parser for `op`.
NodePtr MakeBinary(BinOp op, ExprType result, NodePtr left, NodePtr right);
NodePtr MakeCall(Func f, ExprType result, std::vector<NodePtr> args);

}  // namespace zv
