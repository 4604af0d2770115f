// 1688 offers (site 11): the offer page gives the company, the title and
// the main pictures; the description is a script of its own.
#pragma once

#include <QString>

enum Offer1688SubType : int { OFFER_1688 = 2 };

class SiteContext;

// The 1688 branch of site 11's list fetch: an offer address is listed; a
// shop's address is made its offer list, which is no offer.
void Fetch1688Offer(SiteContext &site, QString &input);

void List1688Photos(SiteContext &site, int albumIndex);
