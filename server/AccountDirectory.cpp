/*
 * Derives player ids from user ids: "12345678-9abc" becomes "p_123456789a".
 */
#include "server/AccountDirectory.h"

namespace gw {

QString AccountDirectory::player_id_for_user(const QString& user_id) {
    QString plain = user_id;
    plain.remove(QLatin1Char('-'));
    return QStringLiteral("p_") + plain.left(10);
}

} // namespace gw
