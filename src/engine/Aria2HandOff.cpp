/*
 * Returns a hand-off that keeps the daemon address and token, turns each picture into an aria2
 * download in the same order, and sends the whole batch in one SendToAria2 call.
 */
#include "Aria2HandOff.h"

#include "Aria2Rpc.h"

PictureHandOff Aria2HandOff(const QString &rpcUrl, const QString &secret)
{
    return [rpcUrl, secret](const QList<HandedPicture> &pictures) {
        QList<Aria2Download> downloads;
        for (const HandedPicture &picture : pictures)
            downloads.append(
                {picture.m_strUrl, picture.m_strFolder, picture.m_strFileName, picture.m_headers});
        return SendToAria2(rpcUrl, secret, downloads);
    };
}
