#pragma once

namespace Corvane::Framework::Services::SQLite {

// The kind of object that hands a finished text to its parent; receivers choose their prefix by it.
enum class SenderKind {
    Expr,
    ConditionalExpr,
    HavingExpr,
    ConditionalExprScope,
    ConditionalExprInnerScope,
    HavingExprScope,
    HavingExprInnerScope,
    ExprScope,
    JoinOrSubQueryExprScope,
    SubQuery,
    SelectFields,
    FunctionParams,
    AggregateFunctionParams,
    NullOprScope,
    CaseWhenThen,
    GroupBy,
    OrderBy,
};

}  // namespace Corvane::Framework::Services::SQLite
