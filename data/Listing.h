#pragma once

#include <QString>

// Statements and status texts of the listing and the keyword search.
namespace listing {

inline const QString FullListStatement = QStringLiteral("Select 编号,药名,药性 from data");
inline const QString FallbackStatement = QStringLiteral("Select * from data");
// The keyword reaches the database only as the bound pattern.
inline const QString SearchStatement = QStringLiteral("Select * from data where 药名 like ? or 药性 like ?");

inline const QString EmptyKeywordMessage = QStringLiteral("请输入搜索关键词！");
inline const QString NoMatchMessage = QStringLiteral("对不起没有找到相关信息！请重新输入关键词");

QString LikePattern(const QString &keyword);
QString FullListCountText(int count);
QString SearchCountText(const QString &keyword, int count);

} // namespace listing
